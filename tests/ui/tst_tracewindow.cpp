// The communication trace window of VXSET: live lines while a transfer runs against a simulated
// node, the failures-only filter, copy and save, the View menu entry, and the failure message of a
// device command that offers the trace.
#include "DeviceTestEnvironment.h"
#include "comm/AdpFrameDecoder.h"
#include "comm/CADPCOMInterface.h"
#include "comm/CTraceSink.h"
#include "support/ModalDriver.h"
#include "transfer/TransferFixture.h"
#include "ui/CProgressDialog.h"
#include "ui/CSystemPortListSource.h"
#include "ui/CTraceModel.h"
#include "ui/CTraceWindow.h"
#include "ui/SETDlg.h"

#include <QCheckBox>
#include <QClipboard>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QTableView>
#include <QTest>

namespace {

// Ports of a test: one fixed port.
class OnePort : public CPortListSource {
public:
    // Holds a single port path; both index getters ignore their argument and answer for that one
    // port.
    explicit OnePort(QString path) : m_path(std::move(path)) {}
    int GetPortCount() const override { return 1; }
    QString GetPortDisplayName(int) const override { return QStringLiteral("COM9"); }
    QString GetPortPath(int) const override { return m_path; }
    // No saved display name is returned.
    QString LoadSavedDisplayName() const override { return {}; }

private:
    QString m_path;
};

// Test payloads are written as hex text; this turns them into the raw bytes that BuildFrame wraps.
QByteArray P(const char* hex) {
    return QByteArray::fromHex(hex);
}

// A request, its answer and a failure.
void FillExchange(CTraceSink& sink) {
    // Three trace lines in this order: request, answer, failure outcome. failuresOnly relies on
    // the order: with room for two lines, the request is the one dropped.
    sink.AddRequest(CADPCOMInterface::BuildFrame(P("05030201")));
    sink.AddAnswer(CADPCOMInterface::BuildFrame(P("0500830201000038")));
    sink.AddOutcome(QStringLiteral("timeout after 1000 ms, 0 bytes received"));
}

// Reads only what the window holds now, which depends on the filter box and on the window's last
// refresh.
QStringList ShownLines(const CTraceWindow& window) {
    return window.Lines();
}

} // namespace

class TestTraceWindow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(m_env.SetUp()); }
    void init() {
        m_env.Reset();
        // The trace sink is a process-wide instance; clearing it keeps one test's lines out of the
        // next test.
        CTraceSink::Instance().Clear();
    }
    void cleanup() {
        m_env.TearDown();
        // The offer handler set in failureMessageOffersTheTrace captures a local list by
        // reference, so it is reset here and cannot outlive that test.
        CMessageBox::SetOfferHandler({});
    }
    void showsLinesWhileATransferRuns();
    void failuresOnly();
    void copyAndSave();
    void viewMenuOpensTheWindow();
    void failureMessageOffersTheTrace_data();
    void failureMessageOffersTheTrace();

private:
    DeviceTestEnvironment m_env;
};

void TestTraceWindow::showsLinesWhileATransferRuns() {
    commtest::SimulatedNode simulated;
    QVERIFY(simulated.ok);
    // The simulated node answers with the sample configuration, so the upload gets far enough to
    // produce traffic.
    transfertest::Serve(simulated, transfertest::SampleConfiguration());
    // A slow node, so that the window is seen while the upload still runs.
    simulated->SetAnswerDelay(30);
    SETDlg dialog(std::make_unique<CSystemPortListSource>(DeviceTestEnvironment::SimulatorPorts()));
    // The window is opened before the upload so that it is visible while the transfer runs.
    dialog.ShowTraceWindow();
    CTraceWindow* window = dialog.TraceWindow();
    QVERIFY(window && window->isVisible());

    int linesWhileRunning = 0;
    // The callback gets the progress window that OnUpload runs; the probe timer is its child and
    // goes away with it.
    ModalDriver<CProgressDialog> driver([&](CProgressDialog* progress) {
        auto* probe = new QTimer(progress);
        // Polls every 20 ms; the first non-empty read records the count and stops the probe, so
        // linesWhileRunning is a count taken mid-transfer.
        QObject::connect(probe, &QTimer::timeout, progress, [&, probe] {
            // The window takes its lines from its own timer, in the progress window's loop.
            if (!ShownLines(*window).isEmpty()) {
                linesWhileRunning = static_cast<int>(ShownLines(*window).size());
                probe->stop();
            }
        });
        probe->start(20);
    });
    // Returns only when the upload is over, after the progress window's loop has ended.
    dialog.OnUpload();
    QVERIFY(driver.Acted());
    QCOMPARE(m_env.messages.size(), 0);
    QVERIFY(linesWhileRunning > 0);
    // Pulls in lines added since the window's last timer tick, so the checks below see the whole
    // trace.
    window->Refresh();
    const QStringList lines = ShownLines(*window);
    // A final count above the mid-run count shows that lines arrived while the upload ran, not all
    // at the end.
    QVERIFY(lines.size() > linesWhileRunning);
    // The upload starts with the active-card map of the communication card.
    QVERIFY2(lines.first().endsWith(QLatin1String("> 02 05 3F 49 30 39 0D 03 D7 8F | ReadItem 63 9")),
             qPrintable(lines.first()));
    // Each request line carries " > ", so this matches one line per request the node received,
    // with none missing or doubled.
    QCOMPARE(lines.filter(QStringLiteral(" > ")).size(), simulated->RequestCount());
}

void TestTraceWindow::failuresOnly() {
    // With two lines of room, FillExchange's three lines leave the answer and the outcome; the
    // count label reports the dropped request.
    CTraceSink sink(2);
    FillExchange(sink);
    CTraceWindow window(sink, nullptr);
    window.show();
    QCOMPARE(ShownLines(window).size(), 2);
    QVERIFY(ShownLines(window).at(0).contains(QLatin1String(" < ")));
    QCOMPARE(window.CountLabel()->text(), QStringLiteral("2 lines shown, 1 older lines dropped"));

    // The box acts on its state, whichever way it changes.
    window.FailuresOnlyBox()->setFocus();
    // Space on the focused box toggles it the way a user would; setChecked below covers the
    // programmatic way, and both must refilter.
    QTest::keyClick(window.FailuresOnlyBox(), Qt::Key_Space);
    QVERIFY(window.FailuresOnlyBox()->isChecked());
    QCOMPARE(ShownLines(window).size(), 1);
    QVERIFY(ShownLines(window).at(0).endsWith(QLatin1String(" ! | timeout after 1000 ms, 0 bytes received")));
    // New lines follow the filter.
    sink.AddRequest(CADPCOMInterface::BuildFrame(P("05030201")));
    // An outcome may carry bytes, which the line shows between " ! " and the text.
    sink.AddOutcome(QStringLiteral("CRC error"), P("0203"));
    // Shows the new lines now rather than on the window's own timer.
    window.Refresh();
    QCOMPARE(ShownLines(window).size(), 2);
    QVERIFY(ShownLines(window).at(1).endsWith(QLatin1String(" ! 02 03 | CRC error")));
    window.FailuresOnlyBox()->setChecked(false);
    QCOMPARE(ShownLines(window).size(), 2);
    QVERIFY(ShownLines(window).at(0).contains(QLatin1String(" > ")));
}

void TestTraceWindow::copyAndSave() {
    CTraceSink sink;
    FillExchange(sink);
    CTraceWindow window(sink, nullptr);
    window.show();
    const QStringList lines = ShownLines(window);
    QCOMPARE(lines.size(), 3);

    // With no selection, the copy button copies every line, each one ending in a newline.
    QTest::mouseClick(window.CopyButton(), Qt::LeftButton);
    QCOMPARE(QApplication::clipboard()->text(), lines.join(u'\n') + u'\n');
    // Selected rows: only those, in the order of the trace.
    QItemSelectionModel* selection = window.View()->selectionModel();
    // Row 2 is selected before row 0, yet the expected text lists row 0 first: copying follows
    // trace order, not selection order.
    selection->select(window.Model()->index(2, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    selection->select(window.Model()->index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // Clearing first ensures that the text compared next can only come from the key copy.
    QApplication::clipboard()->clear();
    window.View()->setFocus();
    QTest::keySequence(window.View(), QKeySequence::Copy);
    QCOMPARE(QApplication::clipboard()->text(), lines[0] + u'\n' + lines[2] + u'\n');
    // The columns show the parts of a line.
    QCOMPARE(window.Model()->index(1, CTraceModel::DirectionColumn).data().toString(), QStringLiteral("<"));
    QCOMPARE(window.Model()->index(1, CTraceModel::MeaningColumn).data().toString(),
             QStringLiteral("ReadMultiple 5 2 1 status 00 access 00 = 0038"));
    // The last two frame bytes are taken from BuildFrame rather than written out.
    QCOMPARE(window.Model()->index(1, CTraceModel::BytesColumn).data().toString(),
             QStringLiteral("02 08 05 00 83 02 01 00 00 38 03 ") +
                 AdpFrameDecoder::Hex(CADPCOMInterface::BuildFrame(P("0500830201000038")).right(2)));
    QCOMPARE(window.Model()->headerData(CTraceModel::MeaningColumn, Qt::Horizontal).toString(),
             QStringLiteral("Meaning"));

    const QString path = m_env.Path(QStringLiteral("trace.txt"));
    // The saved file must hold exactly the text that the copy button puts on the clipboard.
    QVERIFY(window.SaveTo(path));
    QFile saved(path);
    QVERIFY(saved.open(QIODevice::ReadOnly | QIODevice::Text));
    QCOMPARE(QString::fromUtf8(saved.readAll()), lines.join(u'\n') + u'\n');
    QCOMPARE(m_env.messages.size(), 0);

    // A file in a folder that does not exist makes SaveTo return false and show one error that
    // names the path.
    const QString nowhere = m_env.Path(QStringLiteral("no-such-folder/trace.txt"));
    QVERIFY(!window.SaveTo(nowhere));
    QCOMPARE(m_env.messages.size(), 1);
    QCOMPARE(m_env.messages[0].kind, CMessageBox::Kind::Error);
    QVERIFY2(m_env.messages[0].text.startsWith(
                 QStringLiteral("The communication trace cannot be saved to %1: ").arg(nowhere)),
             qPrintable(m_env.messages[0].text));
}

void TestTraceWindow::viewMenuOpensTheWindow() {
    // The port path points to a file that does not exist; this test never talks to a device.
    SETDlg dialog(std::make_unique<OnePort>(m_env.Path(QStringLiteral("no-port"))));
    dialog.show();
    QVERIFY(dialog.MenuBar()->isVisible());
    QCOMPARE(dialog.TraceAction()->text(), QStringLiteral("&Communication trace"));
    // The window is created on first use, so none exists before the action runs.
    QVERIFY(!dialog.TraceWindow());
    dialog.TraceAction()->trigger();
    QVERIFY(dialog.TraceWindow() && dialog.TraceWindow()->isVisible());
    QCOMPARE(dialog.TraceWindow()->View()->accessibleName(), QStringLiteral("Trace lines"));
    QCOMPARE(dialog.TraceWindow()->FailuresOnlyBox()->accessibleName(), QStringLiteral("Failures only"));
    // Closing only hides it; the menu shows the same window again.
    CTraceWindow* first = dialog.TraceWindow();
    // close only hides the window: the next trigger returns the same pointer and shows it again.
    first->close();
    dialog.TraceAction()->trigger();
    QCOMPARE(dialog.TraceWindow(), first);
    QVERIFY(first->isVisible());
}

void TestTraceWindow::failureMessageOffersTheTrace_data() {
    QTest::addColumn<bool>("compare"); // the command: compare with the node, else upload
    QTest::addColumn<bool>("nodeAnswers");
    QTest::addColumn<bool>("offered");
    QTest::newRow("upload, node silent: the trace holds the time-out") << false << false << true;
    // With nodeAnswers true, the dialog gets a port path that does not exist (see the port chosen
    // below), so the command fails before anything reaches the trace.
    QTest::newRow("upload, port cannot be opened: nothing on the line") << false << true << false;
    QTest::newRow("compare, node silent: the trace holds the time-out") << true << false << true;
}

void TestTraceWindow::failureMessageOffersTheTrace() {
    QFETCH(bool, compare);
    QFETCH(bool, nodeAnswers);
    QFETCH(bool, offered);
    SimOptions options;
    // Every request goes unanswered, so a command that does reach the node ends in a time-out.
    options.faults.silenceRate = 1.0;
    commtest::SimulatedNode simulated(options);
    QVERIFY(simulated.ok);
    const QString port = nodeAnswers ? m_env.Path(QStringLiteral("no-port")) : simulated.Settings().portName;
    SETDlg dialog(std::make_unique<OnePort>(port));
    QStringList offers;
    // Records each offered button label and accepts it, which is why the trace window is expected
    // to be visible afterwards.
    CMessageBox::SetOfferHandler([&offers](const QString&, const QString& label) {
        offers << label;
        return true;
    });
    if (compare) {
        dialog.OnCompare();
    } else {
        dialog.OnUpload();
    }
    QCOMPARE(m_env.messages.size(), 1);
    QCOMPARE(m_env.messages[0].kind, CMessageBox::Kind::Error);
    QCOMPARE(offers.size(), offered ? 1 : 0);
    // The window exists and shows exactly when the trace was offered, and not otherwise.
    QCOMPARE(dialog.TraceWindow() != nullptr && dialog.TraceWindow()->isVisible(), offered);
    if (offered) {
        QCOMPARE(offers[0], QStringLiteral("Show &trace"));
        // The last line of the trace is the time-out outcome that made the command fail.
        QVERIFY(ShownLines(*dialog.TraceWindow()).last().contains(QLatin1String(" ! | timeout after ")));
    }
    // Outside a device command, error boxes offer nothing.
    offers.clear();
    // A missing file gives a second error box, which must come with no offer.
    dialog.OpenFile(m_env.Path(QStringLiteral("missing.set")));
    QCOMPARE(m_env.messages.size(), 2);
    QVERIFY(offers.isEmpty());
}

QTEST_MAIN(TestTraceWindow)
#include "tst_tracewindow.moc"
