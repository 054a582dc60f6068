/*
 * Wraps a pugixml document behind Qt strings: paths and names go in as UTF-8, and failures leave
 * as a CPrivateException with the kind File. Load and CreateDocument build a new document in a
 * local and only then replace m_document and m_root, so a failure keeps the held one. Reads and
 * appends go through SelectFirst, which evaluates a location path against the document element.
 * Save writes through QSaveFile and forces the bytes to disk before the rename; file failures
 * record their error number for LastErrorNumber.
 */
#include "foundation/CXmlReaderWriter.h"

#include "foundation/CMessageFormatter.h"
#include "foundation/CPrivateException.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cerrno>
#include <cstring>
#include <sstream>
#if defined(Q_OS_UNIX)
#include <unistd.h>
#endif

namespace {

// Writes the file's data through to the disk; true where the platform has no such call.
bool SyncToDisk(QFileDevice& file) {
#if defined(Q_OS_UNIX)
    int result = 0;
    // fsync is retried while a signal interrupts it, so an interruption is not reported as a
    // failure.
    do {
        result = ::fsync(file.handle());
    } while (result != 0 && errno == EINTR);
    return result == 0;
#else
    Q_UNUSED(file);
    return true;
#endif
}

[[noreturn]] void Fail(std::uint32_t status) {
    throw CPrivateException(FailureKind::File, CMessageFormatter(status).text());
}

std::string Utf8(const QString& text) {
    return text.toStdString();
}

// Joins the text and CDATA of all descendant elements in document order; comments and processing
// instructions add nothing.
void CollectText(const pugi::xml_node& node, std::string& out) {
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) {
            out += child.value();
        } else if (child.type() == pugi::node_element) {
            CollectText(child, out);
        }
    }
}

bool IsValidName(const QString& name) {
    if (name.isEmpty()) {
        return false;
    }
    const QChar first = name.at(0);
    // For example, "a-1" and "_x" pass, "1a" fails at its first character and "a b" fails at the
    // blank.
    if (!(first.isLetter() || first == u'_' || first == u':')) {
        return false;
    }
    for (const QChar c : name) {
        if (!(c.isLetterOrNumber() || c == u'_' || c == u':' || c == u'-' || c == u'.')) {
            return false;
        }
    }
    return true;
}

} // namespace

CXmlReaderWriter::CXmlReaderWriter() = default;

// m_errorNumber is mutable so that the const Save can record the error before throwing.
void CXmlReaderWriter::FileFailed(int errorNumber, const QString& text) const {
    m_errorNumber = errorNumber;
    throw CPrivateException(FailureKind::File, text);
}

CXmlReaderWriter::~CXmlReaderWriter() = default;

void CXmlReaderWriter::CreateDocument(const QString& rootName) {
    if (!IsValidName(rootName)) {
        Fail(CMessageFormatter::XmlInvalidName);
    }
    auto document = std::make_unique<pugi::xml_document>();
    // The declaration is a node of the document itself, so Save writes it without adding another.
    pugi::xml_node declaration = document->append_child(pugi::node_declaration);
    declaration.append_attribute("version") = "1.0";
    declaration.append_attribute("encoding") = "utf-8";
    pugi::xml_node root = document->append_child(Utf8(rootName).c_str());
    if (!root) {
        Fail(CMessageFormatter::XmlAppendFailed);
    }
    // Moving the pointer leaves the document object in place, so the root handle taken above stays
    // valid.
    m_document = std::move(document);
    m_root = root;
}

void CXmlReaderWriter::Load(const QString& path) {
    QFile file(path);
    // errno is cleared so that a value left by an earlier call is not reported for this one.
    errno = 0;
    if (QFileInfo(path).isDir()) {
        FileFailed(EISDIR, QStringLiteral("CXmlReaderWriter::Load failed"));
    }
    if (!file.open(QIODevice::ReadOnly)) {
        // A file that cannot be read is told apart from one that is not a document. The text stays
        // neutral: the language texts are not this layer's (it also reads the language files).
        FileFailed(errno, QStringLiteral("CXmlReaderWriter::Load failed"));
    }
    const QByteArray bytes = file.readAll();
    auto document = std::make_unique<pugi::xml_document>();
    const pugi::xml_parse_result result = document->load_buffer(
        bytes.constData(), static_cast<size_t>(bytes.size()), pugi::parse_default | pugi::parse_declaration);
    int elements = 0;
    // Exactly one top-level element and no top-level text are required, so a document such as
    // "<a/><b/>" fails.
    for (pugi::xml_node child = document->first_child(); child; child = child.next_sibling()) {
        if (child.type() == pugi::node_element) {
            ++elements;
        } else if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) {
            elements = 2; // text outside the document element: not well-formed
        }
    }
    if (!result || elements != 1) {
        throw CPrivateException(FailureKind::File, QStringLiteral("CXmlReaderWriter::Load failed"));
    }
    pugi::xml_node root = document->document_element();
    m_document = std::move(document);
    m_root = root;
}

void CXmlReaderWriter::Save(const QString& path) const {
    if (!m_document) {
        Fail(CMessageFormatter::XmlNoDocument);
    }
    std::ostringstream stream;
    // format_raw adds no whitespace. format_no_declaration avoids a second declaration, because
    // the document carries its own (Load keeps it through parse_declaration).
    m_document->save(stream, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
    const std::string text = stream.str();

    // The error number of a failure is taken at once, before the clean-up can change it.
    QSaveFile file(path);
    errno = 0;
    if (!file.open(QIODevice::WriteOnly)) {
        FileFailed(errno, file.errorString());
    }
    if (file.write(text.data(), static_cast<qint64>(text.size())) != static_cast<qint64>(text.size())) {
        const int error = errno;
        const QString reason = file.errorString();
        file.cancelWriting();
        FileFailed(error, reason);
    }
    // The new file replaces the old one only once its bytes are known to be on the disk: a failed
    // flush to the disk keeps the old file and is reported (the commit itself ignores it).
    if (!file.flush()) {
        const int error = errno;
        const QString reason = file.errorString();
        file.cancelWriting();
        FileFailed(error, reason);
    }
    if (!SyncToDisk(file)) {
        const int error = errno;
        const QString reason = file.errorString();
        file.cancelWriting();
        FileFailed(error, reason);
    }
    // errno is cleared so that a commit failure reports only what the commit itself set.
    errno = 0;
    if (!file.commit()) {
        FileFailed(errno, file.errorString());
    }
}

pugi::xpath_node CXmlReaderWriter::SelectFirst(const QString& path) const {
    if (!m_document) {
        Fail(CMessageFormatter::XmlNoDocument);
    }
    pugi::xpath_node node;
    try {
        const pugi::xpath_query query(Utf8(path).c_str());
        // A path that evaluates to a number, string or boolean, such as count(/root), is rejected
        // as an invalid path.
        if (query.return_type() != pugi::xpath_type_node_set) {
            Fail(CMessageFormatter::XmlInvalidPath);
        }
        // Relative paths start at the document element, and absolute paths start at the document.
        node = query.evaluate_node(m_root);
    } catch (const pugi::xpath_exception&) {
        Fail(CMessageFormatter::XmlInvalidPath);
    }
    if (!node) {
        // A path that selects nothing throws StatusFalse, which CResourceDatabase's lookups catch
        // and turn into an empty text.
        Fail(CMessageFormatter::StatusFalse);
    }
    return node;
}

QString CXmlReaderWriter::GetText(const QString& path) const {
    const pugi::xpath_node node = SelectFirst(path);
    // For example, for <a>x<b>y</b></a> the path /a gives "xy", and a path ending in an attribute
    // gives that attribute's value.
    if (node.attribute()) {
        return QString::fromUtf8(node.attribute().value());
    }
    const pugi::xml_node xmlNode = node.node();
    if (xmlNode.type() == pugi::node_pcdata || xmlNode.type() == pugi::node_cdata) {
        return QString::fromUtf8(xmlNode.value());
    }
    std::string text;
    CollectText(xmlNode, text);
    return QString::fromStdString(text);
}

pugi::xml_node CXmlReaderWriter::AppendElement(const QString& parentPath, const QString& name) {
    const pugi::xpath_node parent = SelectFirst(parentPath);
    // The parent must be an element; a path that selects an attribute or a text node fails.
    if (!parent.node() || parent.node().type() != pugi::node_element) {
        Fail(CMessageFormatter::XmlAppendFailed);
    }
    if (!IsValidName(name)) {
        Fail(CMessageFormatter::XmlInvalidName);
    }
    pugi::xml_node child = parent.node().append_child(Utf8(name).c_str());
    if (!child) {
        Fail(CMessageFormatter::XmlAppendFailed);
    }
    return child;
}

void CXmlReaderWriter::AppendTextElement(const QString& parentPath, const QString& name,
                                         const QString& text) {
    pugi::xml_node element = AppendElement(parentPath, name);
    // text().set gives the new element one text child holding the given text.
    if (!element.text().set(Utf8(text).c_str())) {
        Fail(CMessageFormatter::XmlAppendFailed);
    }
}

void CXmlReaderWriter::AppendTextElement(const QString& parentPath, const QString& name, const QString& text,
                                         const QString& attributeName, const QString& attributeValue) {
    pugi::xml_node element = AppendElement(parentPath, name);
    if (!element.text().set(Utf8(text).c_str())) {
        Fail(CMessageFormatter::XmlAppendFailed);
    }
    // The attribute name is checked by the same rule as element names.
    if (!IsValidName(attributeName)) {
        Fail(CMessageFormatter::XmlInvalidName);
    }
    if (!element.append_attribute(Utf8(attributeName).c_str()).set_value(Utf8(attributeValue).c_str())) {
        Fail(CMessageFormatter::XmlAppendFailed);
    }
}
