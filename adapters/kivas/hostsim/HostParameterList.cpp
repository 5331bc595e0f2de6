#include "HostParameterList.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "adapters/kivas/public/KivasMessage.h"

namespace {

class Reader {
public:
    explicit Reader(const std::string& text) : text_(text) {}

    bool Take(char c)
    {
        Skip();
        if (at_ < text_.size() && text_[at_] == c) {
            ++at_;
            return true;
        }
        return false;
    }
    bool Peek(char c)
    {
        Skip();
        return at_ < text_.size() && text_[at_] == c;
    }
    bool String(std::string& out)
    {
        if (!Take('"'))
            return false;
        out.clear();
        while (at_ < text_.size() && text_[at_] != '"') {
            char c = text_[at_++];
            if (c == '\\') {
                if (at_ >= text_.size())
                    return false;
                c = text_[at_++];
                if (c == 'n')
                    c = '\n';
                else if (c == 't')
                    c = '\t';
            }
            out += c;
        }
        return Take('"');
    }
    bool Number(double& out)
    {
        Skip();
        const char* start = text_.c_str() + at_;
        char* end = nullptr;
        out = std::strtod(start, &end);
        if (end == start)
            return false;
        at_ += static_cast<size_t>(end - start);
        return true;
    }
    bool AtEnd()
    {
        Skip();
        return at_ == text_.size();
    }

private:
    void Skip()
    {
        while (at_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[at_])))
            ++at_;
    }
    const std::string& text_;
    size_t at_ = 0;
};

bool Field(Reader& reader, HostParameter& parameter, std::string& error)
{
    std::string key;
    if (!reader.String(key) || !reader.Take(':')) {
        error = "a field name expected";
        return false;
    }
    std::string text;
    double number = 0;
    if (key == "path" || key == "detail" || key == "extra") {
        if (!reader.String(text)) {
            error = key + ": a text expected";
            return false;
        }
        if (key == "path")
            parameter.path = text;
        else
            (key == "detail" ? parameter.detail : parameter.extra) = text;
        return true;
    }
    if (!reader.Number(number)) {
        error = key + ": a number expected";
        return false;
    }
    if (key == "id") {
        if (number < 0 || number > 4294967295.0) {
            error = "id out of range";
            return false;
        }
        parameter.id = static_cast<uint32_t>(number);
    } else if (key == "type") {
        parameter.type = number;
    } else if (key == "n1") {
        parameter.first = number;
    } else if (key == "n2") {
        parameter.second = number;
    } else if (key == "value") {
        parameter.value = number;
    } else {
        error = "unknown field " + key;
        return false;
    }
    return true;
}

}  // namespace

bool ParseHostParameters(const std::string& text, std::vector<HostParameter>& list, std::string& error)
{
    Reader reader(text);
    list.clear();
    if (!reader.Take('[')) {
        error = "a list expected";
        return false;
    }
    if (!reader.Take(']')) {
        do {
            if (!reader.Take('{')) {
                error = "an object expected";
                return false;
            }
            HostParameter parameter;
            if (!reader.Peek('}')) {
                do {
                    if (!Field(reader, parameter, error))
                        return false;
                } while (reader.Take(','));
            }
            if (!reader.Take('}')) {
                error = "} expected";
                return false;
            }
            list.push_back(std::move(parameter));
        } while (reader.Take(','));
        if (!reader.Take(']')) {
            error = "] expected";
            return false;
        }
    }
    if (!reader.AtEnd()) {
        error = "text after the list";
        return false;
    }
    return true;
}

bool HostAnswerData(const HostParameter& parameter, uint16_t& type, std::vector<uint8_t>& data)
{
    if (!parameter.type || !std::isfinite(*parameter.type) || std::fabs(*parameter.type) >= 2147483648.0)
        return false;
    type = static_cast<uint16_t>(static_cast<int32_t>(*parameter.type) & 0xFFFF);
    const double value = std::isnan(parameter.value) ? 0.0 : parameter.value;
    data.clear();
    switch (type) {
        case kKivasValueBool:
            data.push_back(value != 0 ? 1 : 0);
            return true;
        case kKivasValueByte:
            data.push_back(static_cast<uint8_t>(std::clamp(value, 0.0, 255.0)));
            return true;
        case kKivasValueFloat: {
            const float single = static_cast<float>(value);
            data.resize(sizeof single);
            std::memcpy(data.data(), &single, sizeof single);
            return true;
        }
        default:
            return false;
    }
}
