#include "platform/CrashReportWriter.h"

#include <cerrno>
#include <cstdarg>
#include <unistd.h>

#include "platform/CrashTextFormat.h"

namespace KyCrash {

bool WriteAll(int fd, const void* data, size_t size) {
  const auto* p = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = ::write(fd, p, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

void CrashReportWriter::Printf(const char* format, ...) {
  if (count_ > kFlushAbove) Flush();
  va_list args;
  va_start(args, format);
  count_ += FormatV(buffer_ + count_, kPieceUnits + 1, format, args);
  va_end(args);
}

void CrashReportWriter::Flush() {
  if (count_ > 0 && fd_ >= 0) WriteAll(fd_, buffer_, count_ * sizeof(char16_t));
  count_ = 0;
  buffer_[0] = 0;
}

}  // namespace KyCrash
