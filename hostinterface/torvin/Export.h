#pragma once
// Symbol visibility of the host framework library (torvincore).
#if defined(_WIN32)
#if defined(TORVINCORE_BUILD)
#define TORVINCORE_API __declspec(dllexport)
#else
#define TORVINCORE_API __declspec(dllimport)
#endif
#else
#define TORVINCORE_API __attribute__((visibility("default")))
#endif
