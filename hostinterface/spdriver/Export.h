#pragma once
// Symbol visibility of the service-processor library (spdriver).
#if defined(_WIN32)
#if defined(SPDRIVER_BUILD)
#define SPDRIVER_API __declspec(dllexport)
#else
#define SPDRIVER_API __declspec(dllimport)
#endif
#else
#define SPDRIVER_API __attribute__((visibility("default")))
#endif
