#pragma once

#include <QFont>
#include <QString>

class CCommissioningReport;
class QPagedPaintDevice;

// Puts a commissioning report on paper or into a file: laid out on A4 pages with the title and the
// file name in the page header and the date and page numbers in the footer (for a PDF file or a
// printer), or saved as HTML or CSV. The fonts carry the Japanese glyphs, and a PDF embeds them.
class CReportDocument {
public:
    enum class Format { Pdf, Html, Csv };

    explicit CReportDocument(const CCommissioningReport& report);

    // Lays the report out on the pages of the device (a PDF writer or a printer) and paints every
    // page; returns the number of pages, 0 when the device cannot be painted on.
    int Paint(QPagedPaintDevice& device) const;
    // Writes the report in the format, replacing the file only when it was written completely.
    // Raises a file failure with the language's message when the file cannot be written.
    void Write(const QString& path, Format format) const;

    // The format of a name: "pdf", "html" ("htm"), "csv", or a file name ending in one of them
    // (any case). False when the name names none of them.
    static bool FormatOf(const QString& name, Format& format);
    // The font the report is set in.
    static QFont ReportFont();

private:
    QByteArray Encoded(Format format) const;

    const CCommissioningReport& m_report;
};
