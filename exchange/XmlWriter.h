// Writing an XML document into memory through libxml2's text writer, which
// does the escaping. Texts are UTF-8; characters XML cannot hold become U+FFFD.
#pragma once

#include <string>
#include <string_view>

struct _xmlBuffer;
struct _xmlTextWriter;

namespace zelvane {

class XmlWriter {
public:
    XmlWriter();
    ~XmlWriter();
    XmlWriter(const XmlWriter&) = delete;
    XmlWriter& operator=(const XmlWriter&) = delete;

    void Start(const char* element);
    void Attribute(const char* name, std::string_view utf8);
    void Text(std::string_view utf8);
    void End();
    // Closes every open element and the document; returns its text.
    std::string Finish();

private:
    void Check(int rc);
    _xmlBuffer* buffer_;
    _xmlTextWriter* writer_;
};

}  // namespace zelvane
