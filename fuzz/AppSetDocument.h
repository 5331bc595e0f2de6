// AppSetDocument: a command-set file's reader and writer kept in memory, for
// the fuzz targets: the same parser and serialiser a file goes through,
// without a file written and synced per input.
#pragma once

#include <string>
#include <string_view>

#include "surfaceapp/config/CFileFormatXML.h"

class AppSetDocument : public CFileFormatXML {
public:
    // A reader of the bytes a file would hold.
    explicit AppSetDocument(std::string_view bytes) : CFileFormatXML(bytes, u"AppSet", u"configuration") {}
    // A writer whose document goes to *stored when its root closes.
    explicit AppSetDocument(std::string* stored, bool prettyPrint = false)
        : CFileFormatXML(std::string(), Mode::Write, u"AppSet", prettyPrint), stored_(stored)
    {}

protected:
    void Store(const std::string& text) override { *stored_ = text; }

private:
    std::string* stored_ = nullptr;
};
