#pragma once

#include <QFont>
#include <QImage>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <functional>

class CCommissioningReport;
class QPagedPaintDevice;
class QPaintDevice;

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
    // One A4 page of the report as a picture at the resolution (dots per inch), as it prints; a
    // null image when the report has no such page (page counts from 1).
    QImage PageImage(int page, int dotsPerInch) const;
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
    // Lays the report out for pages of the given printable size on the device and paints the
    // pages (only one of them when onlyPage >= 1) with their printable area at origin; newPage
    // moves to the next sheet. Returns the number of pages, 0 when painting fails.
    int Render(QPaintDevice& device, const QSizeF& page, const QPointF& origin,
               const std::function<void()>& newPage, int onlyPage) const;

    const CCommissioningReport& m_report;
};
