#pragma once

#include <QString>
#include <memory>
#include <pugixml.hpp>

// The one gateway to XML: holds one document, loads it from a file or creates it empty, reads the
// text of nodes found by location path, appends elements and writes the document to a file.
// Strict: every failure, including a path that selects no node, throws CPrivateException.
// A failed Load or CreateDocument leaves the held document in place.
class CXmlReaderWriter {
public:
    CXmlReaderWriter();
    virtual ~CXmlReaderWriter();
    CXmlReaderWriter(const CXmlReaderWriter&) = delete;
    CXmlReaderWriter& operator=(const CXmlReaderWriter&) = delete;

    // New document: the XML declaration, then one empty element of that name.
    void CreateDocument(const QString& rootName);
    // Parses the file into a new document; "CXmlReaderWriter::Load failed" when the file is missing,
    // unreadable or not well-formed. A file that cannot be read at all fails with the kind File
    // (LastErrorNumber tells why).
    void Load(const QString& path);
    // Writes the held document in UTF-8 with its declaration and no added whitespace. The file is
    // replaced only when the whole document was written: a failure leaves the old file intact.
    // Failures have the kind File (LastErrorNumber tells why).
    void Save(const QString& path) const;
    // The system's error number of the last file failure of Load or Save (0: none).
    int LastErrorNumber() const { return m_errorNumber; }

    // Text of the first node the path selects.
    QString GetText(const QString& path) const;
    pugi::xml_node AppendElement(const QString& parentPath, const QString& name);
    void AppendTextElement(const QString& parentPath, const QString& name, const QString& text);
    void AppendTextElement(const QString& parentPath, const QString& name, const QString& text,
                           const QString& attributeName, const QString& attributeValue);

    bool HasDocument() const { return m_document != nullptr; }

private:
    pugi::xpath_node SelectFirst(const QString& path) const;

    [[noreturn]] void FileFailed(int errorNumber, const QString& text) const;

    std::unique_ptr<pugi::xml_document> m_document;
    pugi::xml_node m_root;
    mutable int m_errorNumber = 0;
};
