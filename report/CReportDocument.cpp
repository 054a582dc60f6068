/*
 * Turns a commissioning report into file bytes or painted pages. HTML and CSV are the report's own
 * texts in UTF-8. PDF and page images go through Render, which lays out the report's HTML in a
 * text document sized to the page body. Render then paints each page with a header band (title and
 * file) and a footer band (version line, date and page count). Write picks the encoding and saves
 * through QSaveFile, so a failed write leaves any existing file in place. Every failure is raised
 * as a file exception carrying the language's text.
 */
#include "report/CReportDocument.h"

#include "foundation/CPrivateException.h"
#include "foundation/CResourceManager.h"
#include "foundation/VersionInfo.h"
#include "report/CCommissioningReport.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTextDocument>

namespace {

// Millimetres of white around the printed area of an A4 page.
const QMarginsF PageMargins(18, 15, 18, 15);

} // namespace

// Holds a reference; the report must outlive this document.
CReportDocument::CReportDocument(const CCommissioningReport& report) : m_report(report) {}

QFont CReportDocument::ReportFont() {
    QFont font;
    // Latin text in a face whose digits keep their character codes in the PDF (so that the text can
    // be searched and copied); Japanese text in the face that has its glyphs.
    font.setFamilies(
        {QStringLiteral("DejaVu Sans"), QStringLiteral("Noto Sans CJK JP"), QStringLiteral("Sans")});
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(9);
    return font;
}

// Accepts a file name or a bare suffix, in any case: "Report.PDF" and "pdf" both give Pdf, and
// "a.htm" gives Html. Any other suffix returns false and leaves format untouched.
bool CReportDocument::FormatOf(const QString& name, Format& format) {
    const QString lower = name.toLower();
    const QString suffix = lower.contains(u'.') ? QFileInfo(lower).suffix() : lower;
    if (suffix == QLatin1String("pdf")) {
        format = Format::Pdf;
    } else if (suffix == QLatin1String("html") || suffix == QLatin1String("htm")) {
        format = Format::Html;
    } else if (suffix == QLatin1String("csv")) {
        format = Format::Csv;
    } else {
        return false;
    }
    return true;
}

int CReportDocument::Paint(QPagedPaintDevice& device) const {
    // Painted from origin 0,0 at the device's resolution, with newPage breaking between pages;
    // onlyPage 0 asks for every page.
    const QRectF printable = device.pageLayout().paintRectPixels(device.logicalDpiX());
    return Render(
        device, printable.size(), QPointF(0, 0), [&device] { device.newPage(); }, 0);
}

QImage CReportDocument::PageImage(int page, int dotsPerInch) const {
    const QPageLayout layout(QPageSize(QPageSize::A4), QPageLayout::Portrait, PageMargins,
                             QPageLayout::Millimeter);
    // The image covers the full A4 page, margins included; only the printable rectangle, offset by
    // the margins, receives content. Pages count from 1, and a page past the last gives a null
    // image.
    QImage image(layout.fullRectPixels(dotsPerInch).size(), QImage::Format_RGB32);
    // 300 dots per inch divided by 0.0254 gives 11811 dots per metre after rounding.
    const int dotsPerMetre = qRound(dotsPerInch / 0.0254);
    image.setDotsPerMeterX(dotsPerMetre);
    image.setDotsPerMeterY(dotsPerMetre);
    image.fill(Qt::white);
    const QRect printable = layout.paintRectPixels(dotsPerInch);
    if (Render(
            image, printable.size(), printable.topLeft(), [] {}, page) < page) {
        return {};
    }
    return image;
}

int CReportDocument::Render(QPaintDevice& device, const QSizeF& page, const QPointF& origin,
                            const std::function<void()>& newPage, int onlyPage) const {
    QTextDocument document;
    // The layout measures in the target device's units, matching the page size passed in that
    // device's pixels.
    document.documentLayout()->setPaintDevice(&device);
    document.setDefaultFont(ReportFont());
    document.setHtml(m_report.ToHtml());

    QFont bandFont = ReportFont();
    bandFont.setPointSizeF(7.5);
    const QFontMetricsF metrics(bandFont, &device);
    // Header and footer bands: one line of text, a rule and some air.
    const qreal band = metrics.height() * 2.4;
    const QSizeF body(page.width(), page.height() - 2 * band);
    document.setPageSize(body);
    // The page count depends on the body height, so it is read after setPageSize.
    const int pages = document.pageCount();

    QPainter painter;
    if (!painter.begin(&device)) {
        // A device the painter cannot open yields 0 pages, which callers treat as failure.
        return 0;
    }
    painter.translate(origin);
    const QColor bandColour(0x50, 0x58, 0x62);
    // The rule width grows with resolution: 1 pixel up to 200 dpi, and 1.5 at 300 dpi.
    const qreal rule = std::max<qreal>(1.0, device.logicalDpiX() / 200.0);
    bool first = true;
    for (int index = 0; index < pages; ++index) {
        // Skipped pages still keep their index, so a single painted page shows its real number in
        // the footer.
        if (onlyPage > 0 && index + 1 != onlyPage) {
            continue;
        }
        // A page break comes before every page but the first, so no blank page trails the last.
        if (!first) {
            newPage();
        }
        first = false;
        painter.setFont(bandFont);
        painter.setPen(QPen(bandColour, rule));
        const QRectF head(0, 0, page.width(), metrics.height());
        painter.drawText(head, Qt::AlignLeft | Qt::AlignVCenter, m_report.Title());
        painter.drawText(head, Qt::AlignRight | Qt::AlignVCenter, m_report.FileLabel());
        const qreal headRule = head.bottom() + metrics.height() * 0.4;
        painter.drawLine(QPointF(0, headRule), QPointF(page.width(), headRule));

        const QRectF foot(0, page.height() - metrics.height(), page.width(), metrics.height());
        const qreal footRule = foot.top() - metrics.height() * 0.4;
        painter.drawLine(QPointF(0, footRule), QPointF(page.width(), footRule));
        painter.drawText(foot, Qt::AlignLeft | Qt::AlignVCenter,
                         GetProductVersionLine() + QStringLiteral("  ·  ") + m_report.MadeText());
        painter.drawText(foot, Qt::AlignRight | Qt::AlignVCenter, m_report.PageText(index + 1, pages));

        painter.save();
        // Shifts the document so that page index starts just below the header band. With a body
        // height of 1000, page 3 (index 2) moves up by 2000 and down by one band; the clip
        // rectangle keeps only that slice.
        painter.translate(0, band - index * body.height());
        document.drawContents(&painter, QRectF(0, index * body.height(), body.width(), body.height()));
        painter.restore();
    }
    painter.end();
    return pages;
}

QByteArray CReportDocument::Encoded(Format format) const {
    switch (format) {
    case Format::Html:
        return m_report.ToHtml().toUtf8();
    case Format::Csv:
        // The byte order mark lets spreadsheet programs read the Japanese texts as UTF-8.
        return QByteArray("\xEF\xBB\xBF") + m_report.ToCsv().toUtf8();
    case Format::Pdf: {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        {
            // Scoped so that the writer is gone before the buffer's bytes are taken.
            QPdfWriter writer(&buffer);
            writer.setPageSize(QPageSize(QPageSize::A4));
            writer.setPageMargins(PageMargins, QPageLayout::Millimeter);
            // Paint measures the printable area at this resolution.
            writer.setResolution(300);
            writer.setTitle(m_report.Title() + QStringLiteral(" - ") + m_report.FileLabel());
            writer.setCreator(GetProductVersionLine());
            // Zero pages means painting could not start; the empty result makes Write report the
            // layout error.
            if (Paint(writer) == 0) {
                return {};
            }
        }
        return buffer.data();
    }
    }
    return {};
}

void CReportDocument::Write(const QString& path, Format format) const {
    const QByteArray bytes = Encoded(format);
    QSaveFile file(path);
    QString reason;
    // HTML and CSV always hold some text, so empty bytes here come from a PDF that could not be
    // painted.
    if (bytes.isEmpty()) {
        reason = CResourceManager::FormatMessageText(QStringLiteral("report.layouterr"));
    } else if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        reason = file.errorString();
    }
    if (!reason.isEmpty()) {
        // The path and the reason both go into the "report.writeerr" text as inserts.
        throw CPrivateException(FailureKind::File, CResourceManager::FormatMessageText(
                                                       QStringLiteral("report.writeerr"), {path, reason}));
    }
}
