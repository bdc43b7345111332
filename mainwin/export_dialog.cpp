#include "mainwin/export_dialog.h"

#include <QCloseEvent>
#include <QDateEdit>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QVBoxLayout>
#include <chrono>

#include "mainwin/addition_window.h"
#include "mainwin/calendar_dates.h"
#include "text/text.h"

namespace veltrano {

namespace {

QString isoText(QDate date) { return date.toString(Qt::ISODate); }

QString pathOf(const std::filesystem::path& path) { return pathText(path); }

}  // namespace

ChooseExportFiles desktopExportFiles()
{
    return [](QWidget& parent, const ExportFiles& suggested) -> std::optional<ExportFiles> {
        const QString filter = QStringLiteral("CSV files (*.csv)");
        const QString entries = QFileDialog::getSaveFileName(&parent, QStringLiteral("Export the Entries"),
                                                             pathOf(suggested.entries), filter);
        if (entries.isEmpty()) return std::nullopt;
        const QString totals = QFileDialog::getSaveFileName(&parent, QStringLiteral("Export the Daily Totals"),
                                                            pathOf(suggested.totals), filter);
        if (totals.isEmpty()) return std::nullopt;
        return ExportFiles{std::filesystem::path(toUtf8(entries)), std::filesystem::path(toUtf8(totals))};
    };
}

ExportDialog::ExportDialog(const JournalStore& journal, Date recordDate, ChooseExportFiles chooseFiles,
                           ShowMessage showMessage, QWidget* parent)
    : QWidget(parent), m_journal(journal), m_chooseFiles(std::move(chooseFiles)), m_showMessage(std::move(showMessage))
{
    setObjectName(QStringLiteral("exportDialog"));
    setWindowTitle(kExportTitle);
    closeOnEscape(*this);

    const QDate today = qDateOf(recordDate);
    QDate first = today;
    QDate last = today;
    const Expected<std::vector<JournalDay>> days =
        journal.journalSpan(Date(std::chrono::year(1), std::chrono::January, std::chrono::day(1)), recordDate);
    if (days && !days->empty()) {
        first = qDateOf(*days->front().date);
        last = qDateOf(*days->back().date);
    }
    const auto makeDate = [this](const QString& name, const QString& spoken, QDate date) {
        auto* edit = new QDateEdit(date, this);
        edit->setObjectName(name);
        edit->setAccessibleName(spoken);
        edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        edit->setCalendarPopup(true);
        return edit;
    };
    m_from = makeDate(QStringLiteral("exportFrom"), QStringLiteral("From"), first);
    m_to = makeDate(QStringLiteral("exportTo"), QStringLiteral("To"), last);
    auto* dates = new QFormLayout;
    dates->addRow(QStringLiteral("&From:"), m_from);
    dates->addRow(QStringLiteral("&To:"), m_to);

    m_note = new QLabel(days ? QStringLiteral("The entries and the daily totals of the days from the first date to "
                                              "the last, both included, as two CSV files.")
                             : QStringLiteral("The journal could not be read: %1.").arg(fromUtf8(days.error().text)),
                        this);
    m_note->setObjectName(QStringLiteral("exportNote"));
    m_note->setWordWrap(true);
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("exportProgress"));
    m_progress->setAccessibleName(QStringLiteral("Export progress"));
    m_progress->setRange(0, 1);
    m_progress->setValue(0);
    m_export = new QPushButton(QStringLiteral("&Export..."), this);
    m_export->setObjectName(QStringLiteral("exportButton"));
    m_export->setDefault(true);
    m_cancel = new QPushButton(QStringLiteral("&Cancel Export"), this);
    m_cancel->setObjectName(QStringLiteral("cancelExportButton"));
    m_cancel->setEnabled(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_export);
    buttons->addWidget(m_cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(dates);
    layout->addWidget(m_note);
    layout->addWidget(m_progress);
    layout->addLayout(buttons);

    connect(m_export, &QPushButton::clicked, this, &ExportDialog::startExport);
    connect(m_cancel, &QPushButton::clicked, this, &ExportDialog::cancelExport);
}

ExportDialog::~ExportDialog()
{
    // The worker holds this window's day: it stops, writing nothing, before the window goes.
    if (m_worker) {
        m_handoff->cancelled = true;
        m_handoff->shown.release();
        m_worker->wait();
        delete m_worker;
    }
}

void ExportDialog::startExport()
{
    if (m_worker) return;
    const QDate from = m_from->date();
    const QDate to = m_to->date();
    if (to < from) {
        m_showMessage(QStringLiteral("The last date, %1, lies before the first, %2. Nothing was exported.")
                          .arg(isoText(to), isoText(from)),
                      kExportTitle);
        return;
    }
    const QString range = isoText(from) % u'-' % isoText(to);
    const ExportFiles suggested{toUtf8(QStringLiteral("veltrano-entries-") % range % QStringLiteral(".csv")),
                                toUtf8(QStringLiteral("veltrano-totals-") % range % QStringLiteral(".csv"))};
    const std::optional<ExportFiles> files = m_chooseFiles(*this, suggested);
    if (!files) return;

    m_handoff = std::make_shared<Handoff>();
    m_export->setEnabled(false);
    m_cancel->setEnabled(true);
    m_progress->setRange(0, 0);  // busy until the first step says how many days
    // The window outlives the worker (its destructor waits), and Qt drops a
    // call queued for a window that has gone.
    const auto progress = [this, handoff = m_handoff, first = true](std::size_t done, std::size_t days) mutable {
        QMetaObject::invokeMethod(
            this,
            [this, handoff, done, days] {
                showProgress(static_cast<int>(done), static_cast<int>(days));
                handoff->shown.release();
            },
            Qt::QueuedConnection);
        if (first) handoff->shown.acquire();
        first = false;
        return !handoff->cancelled;
    };
    auto outcome = std::make_shared<Expected<ExportOutcome>>(ExportOutcome::Cancelled);
    m_worker = QThread::create([this, from, to, files = *files, progress, outcome] {
        *outcome = m_journal.exportJournal(dateOf(from), dateOf(to), files, progress);
    });
    connect(m_worker, &QThread::finished, this, [this, outcome, files = *files] {
        m_worker->deleteLater();
        m_worker = nullptr;
        finishExport(*outcome, files);
    });
    m_worker->start();
}

void ExportDialog::closeEvent(QCloseEvent* event)
{
    if (m_handoff) m_handoff->cancelled = true;
    QWidget::closeEvent(event);
}

void ExportDialog::cancelExport()
{
    if (m_handoff) m_handoff->cancelled = true;
    m_cancel->setEnabled(false);
}

void ExportDialog::showProgress(int done, int days)
{
    if (!m_worker) return;
    m_progress->setRange(0, std::max(days, 1));
    m_progress->setValue(done);
}

void ExportDialog::finishExport(const Expected<ExportOutcome>& outcome, const ExportFiles& files)
{
    m_export->setEnabled(true);
    m_cancel->setEnabled(false);
    m_progress->setRange(0, 1);
    m_progress->setValue(outcome && *outcome == ExportOutcome::Written ? 1 : 0);
    if (!outcome) {
        m_showMessage(QStringLiteral("The export could not be finished: %1.").arg(fromUtf8(outcome.error().text)),
                      kExportTitle);
    } else if (*outcome == ExportOutcome::Cancelled) {
        m_showMessage(QStringLiteral("The export was cancelled; no file was written."), kExportTitle);
    } else {
        m_showMessage(QStringLiteral("The entries were written to %1 and the daily totals to %2.")
                          .arg(pathOf(files.entries), pathOf(files.totals)),
                      kExportTitle);
    }
    emit exportEnded();
}

}  // namespace veltrano
