/*
 * Builds an XML document in memory with libxml2's text writer, indented one space per level. The
 * constructor writes the declaration; Start, Attribute, Text and End must then be called in
 * properly nested order. Every text passes through ValidUtf8 and XmlSafe first. Check turns any
 * negative libxml2 result into an ExchangeError, and Finish closes the document and copies out the
 * bytes.
 */
#include "exchange/XmlWriter.h"

#include <libxml/xmlwriter.h>

#include "exchange/ExchangeError.h"
#include "exchange/ExchangeText.h"

namespace zelvane {
namespace {

const xmlChar* X(const char* s) { return reinterpret_cast<const xmlChar*>(s); }

}  // namespace

XmlWriter::XmlWriter() : buffer_(xmlBufferCreate()), writer_(nullptr) {
    // The default scheme grows the buffer to the exact size at every write.
    if (buffer_) xmlBufferSetAllocationScheme(buffer_, XML_BUFFER_ALLOC_DOUBLEIT);
    if (buffer_) writer_ = xmlNewTextWriterMemory(buffer_, 0);
    // A constructor that throws runs no destructor, so the buffer is freed here.
    if (!writer_) {
        if (buffer_) xmlBufferFree(buffer_);
        throw ExchangeError("内存不足，无法写出XML");
    }
    xmlTextWriterSetIndent(writer_, 1);
    xmlTextWriterSetIndentString(writer_, X(" "));
    Check(xmlTextWriterStartDocument(writer_, "1.0", "UTF-8", nullptr));
}

XmlWriter::~XmlWriter() {
    // The writer is freed first, since it writes into the buffer.
    xmlFreeTextWriter(writer_);
    xmlBufferFree(buffer_);
}

void XmlWriter::Check(int rc) {
    if (rc < 0) throw ExchangeError("写出XML时出错");
}

void XmlWriter::Start(const char* element) {
    Check(xmlTextWriterStartElement(writer_, X(element)));
}

void XmlWriter::Attribute(const char* name, std::string_view utf8) {
    const std::string safe = XmlSafe(ValidUtf8(utf8));
    Check(xmlTextWriterWriteAttribute(writer_, X(name), X(safe.c_str())));
}

void XmlWriter::Text(std::string_view utf8) {
    const std::string safe = XmlSafe(ValidUtf8(utf8));
    Check(xmlTextWriterWriteString(writer_, X(safe.c_str())));
}

void XmlWriter::End() { Check(xmlTextWriterEndElement(writer_)); }

std::string XmlWriter::Finish() {
    // Ending the document also closes any elements still open.
    Check(xmlTextWriterEndDocument(writer_));
    Check(xmlTextWriterFlush(writer_));
    return std::string(reinterpret_cast<const char*>(xmlBufferContent(buffer_)),
                       xmlBufferLength(buffer_));
}

}  // namespace zelvane
