#pragma once

#include "foundation/CResourceManager.h"

#include <QDateTime>
#include <QString>

class CCardInterface;
class CCardSlot;

// The commissioning report of a configuration: what an engineer hands over with a node. It names
// the file, the date and time and the program version, lists every position of the node, then the
// communication card with its settings and scan map, then every I/O card with its model, long name,
// firmware version (when a read of the node told it) and every parameter the file carries, in grid
// order under its group headings, with the rows that the DIP switches set marked; last the
// process-data layout and a block for the signatures. All texts come from the language file.
//
// The report is composed as HTML (saved as it is, or laid out on pages for PDF and printing) and
// the parameters alone as CSV.
class CCommissioningReport : public CResourceManager {
public:
    // fileName: the configuration file's name, empty when it was never saved.
    CCommissioningReport(const CCardSlot& configuration, const QString& fileName, const QDateTime& made);

    QString Title() const;
    QString FileName() const { return m_fileName; }
    // The file name, or the language's text for a configuration without a file.
    QString FileLabel() const;
    // Date and time as the report shows them.
    QString MadeText() const;
    // Footer text of a page ("Page 1 of 3").
    QString PageText(int page, int pages) const;

    // The whole report as an HTML document (UTF-8 declared).
    QString ToHtml() const;
    // One line per parameter of every card: slot, model, card, group, key, parameter, value, unit and
    // the DIP-switch mark; fields quoted where they need it, lines ended by CR LF.
    QString ToCsv() const;

    // A CSV field, quoted when it holds a separator, a quote or a line break.
    static QString CsvField(const QString& text);

private:
    QString Text(const char* key) const;
    QString PositionState(int position) const;
    QString CardSection(int position, const CCardInterface& card) const;
    bool IsReported(int position) const;

    const CCardSlot& m_configuration;
    QString m_fileName;
    QDateTime m_made;
};
