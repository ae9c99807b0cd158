// torvin writes the same bytes on Windows as on Linux: left in text mode, the
// C runtime would turn every '\n' on standard output and error into "\r\n",
// and JSON output would differ from the Linux build's. Set before main runs,
// so before anything is written.
#include <fcntl.h>
#include <io.h>

#include <cstdio>

namespace {

const bool binaryStdStreams = [] {
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    return true;
}();

}  // namespace
