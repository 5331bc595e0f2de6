#include "surfaceapp/app/AppOutput.h"

#include <unistd.h>

#include <mutex>

#include "platform/QLSLog.h"

void AppNote(const std::string& line)
{
    QLS::Log(QLS::kTags<QLS::kInfo>, "%s", line);
    static std::mutex output;
    std::lock_guard<std::mutex> held(output);
    const std::string text = line + "\n";
    (void)!write(STDOUT_FILENO, text.data(), text.size());
}
