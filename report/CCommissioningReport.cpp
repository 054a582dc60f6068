/*
 * Composes the commissioning report text from a card-slot configuration. The HTML walks every slot
 * position twice: once for the node overview table, then for the per-card sections. The CSV walks
 * the same reported positions row by row. IsReported decides which positions count: position 0
 * whenever a card is there, and any other position only when its card has a nonzero type code and
 * its slot bit is set in the configured scan map. PositionState explains every other position.
 * Visible texts come from message keys through the inherited resource lookup, and texts placed in
 * the markup pass through Escape.
 */
#include "report/CCommissioningReport.h"

#include "cardmodel/CCardInterface.h"
#include "cardmodel/CCardSlot.h"
#include "cardmodel/CParameterRows.h"
#include "cardmodel/FormatNumber.h"
#include "foundation/VersionInfo.h"

#include <QStringList>

namespace {

// Card names and language texts may hold <, > or &; escaping makes them show as text instead of
// markup.
QString Escape(const QString& text) {
    return text.toHtmlEscaped();
}

// The description part of a card's long name ("VX-A102 - 2-channel voltage input" gives
// "2-channel voltage input"); the whole name when it does not start with the model.
QString Description(const CCardInterface& card) {
    const QString name = card.GetCardName().GetLongName();
    const QString prefix = card.GetModelName() + QStringLiteral(" - ");
    // For model "VX-A102" the prefix "VX-A102 - " is 10 characters long, so mid(10) keeps the
    // rest.
    return name.startsWith(prefix) ? name.mid(prefix.size()) : name;
}

// The attributes are inserted without escaping and must begin with a space, as every caller's
// attributes do.
QString Cell(const QString& text, const QString& attributes = QString()) {
    // Latin and Japanese faces differ in height; centred, the texts of a row share one line.
    return QStringLiteral("<td valign=\"middle\"%1>%2</td>").arg(attributes, Escape(text));
}

QString HeadCell(const QString& text) {
    return QStringLiteral("<th align=\"left\" valign=\"middle\">%1</th>").arg(Escape(text));
}

// Style sheet understood both by browsers and by the page layout of PDF and print.
constexpr const char* StyleSheet = "body { font-size: 9pt; }"
                                   "h1 { font-size: 16pt; margin-bottom: 4pt; }"
                                   "h2 { font-size: 12pt; margin-top: 14pt; margin-bottom: 4pt; }"
                                   "h3 { font-size: 10pt; margin-top: 10pt; margin-bottom: 2pt; }"
                                   "table { border-collapse: collapse; margin-bottom: 4pt; }"
                                   "th { background-color: #e4e8ee; font-weight: bold; }"
                                   "td.group { background-color: #f2f4f7; font-weight: bold; }"
                                   "td.dip { color: #8a4b00; font-weight: bold; }"
                                   "td.label { font-weight: bold; }"
                                   "p.note { color: #404040; font-size: 8pt; }"
                                   "pre { font-size: 8pt; }";

constexpr const char* TableStart = "<table border=\"1\" cellspacing=\"0\" cellpadding=\"2\" width=\"100%\" "
                                   "style=\"border-color: #9aa3ad;\">";

} // namespace

// Keeps a reference to the configuration, which must outlive the report; the file name and time
// are held as members.
CCommissioningReport::CCommissioningReport(const CCardSlot& configuration, const QString& fileName,
                                           const QDateTime& made)
    : m_configuration(configuration), m_fileName(fileName), m_made(made) {}

// Keys are ASCII literals, converted as Latin-1 and looked up without inserts.
QString CCommissioningReport::Text(const char* key) const {
    return FormatMessageText(QString::fromLatin1(key));
}

QString CCommissioningReport::Title() const {
    return Text("report.title");
}

QString CCommissioningReport::FileLabel() const {
    return m_fileName.isEmpty() ? Text("report.nofile") : m_fileName;
}

QString CCommissioningReport::MadeText() const {
    // A fixed numeric pattern, the same in every language, with minutes but no seconds.
    return m_made.toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

QString CCommissioningReport::PageText(int page, int pages) const {
    // Both numbers go in as integer inserts; page 2 of 5 gives the "report.page" text with inserts
    // 2 and 5.
    return FormatMessageText(QStringLiteral("report.page"),
                             {static_cast<long long>(page), static_cast<long long>(pages)});
}

bool CCommissioningReport::IsReported(int position) const {
    const CardRef card = m_configuration.GetCardAt(position);
    if (!card) {
        return false;
    }
    if (position == 0) {
        return true;
    }
    // The bit tested is the slot number, not the position index: slot 3 with scan map 0b1000 is
    // reported, while with map 0b0100 it is not.
    const int slot = SlotOrder::SlotAt(position);
    return card->GetTypeCode() != 0 && ((m_configuration.GetConfiguredScanMap() >> slot) & 1u) != 0;
}

QString CCommissioningReport::PositionState(int position) const {
    // Returns empty for reported positions; otherwise it checks covered, then not scanned, then
    // empty, in that order.
    if (IsReported(position)) {
        return QString();
    }
    // A slot that a wide card before it covers names that card's slot.
    for (int first = position - 1; first >= 1; --first) {
        const CardRef card = m_configuration.GetCardAt(first);
        if (card && card->GetTypeCode() != 0) {
            if (IsReported(first) && first + card->GetSlotSpan() > position) {
                return FormatMessageText(QStringLiteral("report.covered"),
                                         {m_configuration.GetSlotCaption(first)});
            }
            // Only the nearest real card is checked, whether or not it covers this position; cards
            // further back are never considered.
            break;
        }
    }
    const CardRef card = m_configuration.GetCardAt(position);
    // A real card that is not reported here was left out of the scan map.
    if (card && card->GetTypeCode() != 0) {
        return Text("report.notscanned");
    }
    return Text("report.empty");
}

// Writes a heading and a small table of model and firmware (plus the scan map at position 0), then
// a parameter table only when the card has file rows.
QString CCommissioningReport::CardSection(int position, const CCardInterface& card) const {
    QString html;
    const QString caption = m_configuration.GetSlotCaption(position);
    // The heading falls back to the model name when the long name is empty.
    html += QStringLiteral("<h3>%1: %2</h3>\n")
                .arg(Escape(caption),
                     Escape(card.GetCardName().GetLongName().isEmpty() ? card.GetModelName()
                                                                       : card.GetCardName().GetLongName()));
    html += QString::fromLatin1(TableStart);
    html += QStringLiteral("<tr>") +
            Cell(Text("report.colmodel"), QStringLiteral(" class=\"label\" width=\"30%\"")) +
            Cell(card.GetModelName()) + QStringLiteral("</tr>\n");
    html += QStringLiteral("<tr>") + Cell(Text("report.colfirmware"), QStringLiteral(" class=\"label\"")) +
            Cell(card.GetVersionText().isEmpty() ? Text("report.unknown") : card.GetVersionText()) +
            QStringLiteral("</tr>\n");
    // Only the communication card at position 0 shows the scan map; an empty slot-set text is
    // replaced by the "report.none" text.
    if (position == 0) {
        const QString scanned = FormatSlotSet(m_configuration.GetConfiguredScanMap());
        html += QStringLiteral("<tr>") + Cell(Text("report.scanmap"), QStringLiteral(" class=\"label\"")) +
                Cell(scanned.isEmpty() ? Text("report.none") : scanned) + QStringLiteral("</tr>\n");
    }
    html += QStringLiteral("</table>\n");

    // Rows are gathered first, so that the parameter table and its header appear only when at
    // least one file row exists. Group headings alone do not set any, and their rows are then
    // dropped.
    QString rows;
    bool any = false;
    for (int index = 0; index < card.GetDescriptorCount(); ++index) {
        const ParameterDescriptor& row = card.GetDescriptor(index);
        if (row.type == ParameterType::Group) {
            rows += QStringLiteral("<tr>") +
                    Cell(card.GetParameterName(index), QStringLiteral(" class=\"group\" colspan=\"3\"")) +
                    QStringLiteral("</tr>\n");
            continue;
        }
        // Rows that are neither group headings nor file rows stay out of the report.
        if (!CParameterRows::IsFileRow(row)) {
            continue;
        }
        any = true;
        // Locked rows get the DIP mark text and the dip class, which colours that cell.
        const bool dip = card.IsLocked(index);
        rows += QStringLiteral("<tr>") + Cell(card.GetParameterName(index)) +
                Cell(card.GetValueTextWithUnit(index)) +
                Cell(dip ? Text("report.dipmark") : QString(),
                     dip ? QStringLiteral(" class=\"dip\"") : QString()) +
                QStringLiteral("</tr>\n");
    }
    if (any) {
        html += QString::fromLatin1(TableStart);
        html += QStringLiteral("<thead><tr>") + HeadCell(Text("report.colparameter")) +
                HeadCell(Text("report.colvalue")) + HeadCell(Text("report.coldip")) +
                QStringLiteral("</tr></thead>\n");
        html += rows;
        html += QStringLiteral("</table>\n");
    }
    return html;
}

// Sections in order: the facts, the node overview, the communication card, the I/O cards with the
// DIP note, the process-data layout and the signatures.
QString CCommissioningReport::ToHtml() const {
    QString html;
    html += QStringLiteral("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>%1</title>\n")
                .arg(Escape(Title() + QStringLiteral(" - ") + FileLabel()));
    html += QStringLiteral("<style>%1</style>\n</head>\n<body>\n").arg(QLatin1String(StyleSheet));
    html += QStringLiteral("<h1>%1</h1>\n").arg(Escape(Title()));

    html += QString::fromLatin1(TableStart);
    // Each label key is paired with its value; the keys become texts in the loop.
    const std::pair<const char*, QString> facts[] = {
        {"report.file", FileLabel()},
        {"report.date", MadeText()},
        {"report.program", GetProductVersionLine()},
    };
    for (const auto& [key, value] : facts) {
        html += QStringLiteral("<tr>") + Cell(Text(key), QStringLiteral(" class=\"label\" width=\"30%\"")) +
                Cell(value) + QStringLiteral("</tr>\n");
    }
    html += QStringLiteral("</table>\n");

    // Every position of the node at a glance.
    html += QStringLiteral("<h2>%1</h2>\n").arg(Escape(Text("report.node")));
    html += QString::fromLatin1(TableStart);
    html += QStringLiteral("<thead><tr>") + HeadCell(Text("report.colslot")) +
            HeadCell(Text("report.colmodel")) + HeadCell(Text("report.coldescription")) +
            HeadCell(Text("report.colfirmware")) + QStringLiteral("</tr></thead>\n");
    // Every position gets a row. Reported ones show model, description and firmware, with the
    // firmware left blank when unknown. Others get one cell across three columns stating why.
    for (int position = 0; position < SlotOrder::Count; ++position) {
        const CardRef card = m_configuration.GetCardAt(position);
        html += QStringLiteral("<tr>") + Cell(m_configuration.GetSlotCaption(position));
        if (IsReported(position)) {
            // card is non-null here, because IsReported returns false for a missing card.
            html += Cell(card->GetModelName()) + Cell(Description(*card)) + Cell(card->GetVersionText());
        } else {
            html += Cell(PositionState(position), QStringLiteral(" colspan=\"3\""));
        }
        html += QStringLiteral("</tr>\n");
    }
    html += QStringLiteral("</table>\n");

    html += QStringLiteral("<h2>%1</h2>\n").arg(Escape(Text("report.comcard")));
    // The section heading is written even when position 0 holds no card; the section then stays
    // empty.
    if (const CardRef com = m_configuration.GetCardAt(0)) {
        html += CardSection(0, *com);
    }
    html += QStringLiteral("<h2>%1</h2>\n").arg(Escape(Text("report.iocards")));
    bool anyCard = false;
    // Starts at 1, because the communication card has its own section above.
    for (int position = 1; position < SlotOrder::Count; ++position) {
        if (IsReported(position)) {
            html += CardSection(position, *m_configuration.GetCardAt(position));
            anyCard = true;
        }
    }
    if (!anyCard) {
        html += QStringLiteral("<p>%1</p>\n").arg(Escape(Text("report.noiocards")));
    }
    html += QStringLiteral("<p class=\"note\">%1</p>\n").arg(Escape(Text("report.dipnote")));

    html += QStringLiteral("<h2>%1</h2>\n").arg(Escape(Text("report.pdo")));
    QString layout = m_configuration.ComposePdoReport();
    // Line ends are normalised to LF before the layout goes into the pre block.
    layout.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    html += QStringLiteral("<pre>%1</pre>\n").arg(Escape(layout));

    // Signatures of the one who set the node up and the one who accepted it.
    html += QStringLiteral("<h2>%1</h2>\n").arg(Escape(Text("report.signatures")));
    html += QString::fromLatin1(TableStart);
    html += QStringLiteral("<thead><tr>") + HeadCell(QString()) + HeadCell(Text("report.signname")) +
            HeadCell(Text("report.signdate")) + HeadCell(Text("report.signsignature")) +
            QStringLiteral("</tr></thead>\n");
    // Two rows, one per role. The name cell holds two line breaks to leave writing room, and the
    // date and signature cells stay empty.
    for (const char* role : {"report.commissionedby", "report.acceptedby"}) {
        html += QStringLiteral("<tr>") + Cell(Text(role), QStringLiteral(" class=\"label\" width=\"22%\"")) +
                QStringLiteral(
                    "<td width=\"30%\"><br><br></td><td width=\"18%\"></td><td width=\"30%\"></td></tr>\n");
    }
    html += QStringLiteral("</table>\n</body>\n</html>\n");
    return html;
}

// Example: 4,5 becomes "4,5", and say "x" becomes "say ""x""" with doubled inner quotes.
QString CCommissioningReport::CsvField(const QString& text) {
    if (!text.contains(u',') && !text.contains(u'"') && !text.contains(u'\n') && !text.contains(u'\r')) {
        return text;
    }
    QString quoted = text;
    quoted.replace(QLatin1String("\""), QLatin1String("\"\""));
    return u'"' + quoted + u'"';
}

QString CCommissioningReport::ToCsv() const {
    QString csv;
    // Each line's fields are quoted as needed, joined by commas and ended by CR LF.
    auto line = [&csv](const QStringList& fields) {
        QStringList quoted;
        for (const QString& field : fields) {
            quoted << CsvField(field);
        }
        csv += quoted.join(u',') + QStringLiteral("\r\n");
    };
    line({Text("report.colslot"), Text("report.colmodel"), Text("report.coldescription"),
          Text("report.colgroup"), Text("report.colkey"), Text("report.colparameter"),
          Text("report.colvalue"), Text("report.colunit"), Text("report.coldip")});
    // Only reported positions give lines, and only their file rows; group headings fill the group
    // column and get no line of their own.
    for (int position = 0; position < SlotOrder::Count; ++position) {
        if (!IsReported(position)) {
            continue;
        }
        const CardRef card = m_configuration.GetCardAt(position);
        // The slot column holds the slot number from SlotOrder::SlotAt, not the position index.
        const QString slot = QString::number(SlotOrder::SlotAt(position));
        for (int index = 0; index < card->GetDescriptorCount(); ++index) {
            if (!CParameterRows::IsFileRow(card->GetDescriptor(index))) {
                continue;
            }
            // Negative when the row has no group heading above it; the group column then stays
            // empty.
            const int group = CParameterRows::GroupIndex(*card, index);
            line({slot, card->GetModelName(), Description(*card),
                  group < 0 ? QString() : card->GetParameterName(group),
                  QString::fromLatin1(card->GetDescriptor(index).key), card->GetParameterName(index),
                  card->GetValueText(index), card->GetUnitText(index),
                  card->IsLocked(index) ? Text("report.dipmark") : QString()});
        }
    }
    return csv;
}
