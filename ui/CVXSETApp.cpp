#include "ui/CVXSETApp.h"

#include "foundation/ProgramIdentity.h"
#include "ui/SETDlg.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

CVXSETApp::CVXSETApp(int& argc, char** argv) : QApplication(argc, argv) {
    // Profile entries live under the company key NORVEL, program VXSET.
    setOrganizationName(QStringLiteral("NORVEL"));
    setApplicationName(QStringLiteral("VXSET"));
    setWindowIcon(ApplicationIcon());
    ProgramIdentity::Set(ProgramIdentity::ConfigurationTool());
}

int CVXSETApp::Run() {
    SETDlg dialog;
    m_mainWindow = &dialog;
    dialog.exec();
    m_mainWindow = nullptr;
    return 0;
}

QIcon CVXSETApp::ApplicationIcon() {
    QIcon result;
    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF frame(size * 0.06, size * 0.06, size * 0.88, size * 0.88);
        QPainterPath outline;
        outline.addRoundedRect(frame, size * 0.16, size * 0.16);
        painter.fillPath(outline, QColor(32, 92, 160));
        // A base with slot positions, one of them carrying a card.
        const double slotWidth = frame.width() / 6.0;
        for (int i = 0; i < 4; ++i) {
            const QRectF slot(frame.left() + slotWidth * (0.75 + i * 1.25),
                              frame.top() + frame.height() * 0.22, slotWidth * 0.9, frame.height() * 0.56);
            painter.fillRect(slot, i == 1 ? QColor(255, 196, 64) : QColor(230, 238, 248));
        }
        painter.end();
        result.addPixmap(pixmap);
    }
    return result;
}
