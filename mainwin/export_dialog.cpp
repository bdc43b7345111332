#include "mainwin/export_dialog.h"

#include <QCloseEvent>
#include <QDateEdit>
#include <QFileDialog>
#include <QFormLayout>
#include <QDir>
#include <QFileInfo>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QVBoxLayout>
#include <chrono>

#include "mainwin/addition_window.h"
#include "ledger/file_io.h"
#include "mainwin/calendar_dates.h"
#include "text/text.h"

namespace veltrano {

namespace {

const QString kDateFormat = QStringLiteral("yyyy-MM-dd");

QString isoText(QDate date) { return date.toString(Qt::ISODate); }

QString pathOf(const std::filesystem::path& path) { return pathText(path); }

// A date written year-month-day, its month and day with one digit or two.
QDate readDate(const QString& text) { return QDate::fromString(text.trimmed(), QStringLiteral("yyyy-M-d")); }

// A date field that takes a date typed whole, "2026-12-01", as it is typed:
// QDateEdit reads each key into the section under the cursor, and so turns
// "2026-12-01", typed after Tab, into 2026-12-12. Here the keys that type go
// into the text as they come; a text that is no date stays on show and is
// refused by the window. The arrow keys, the sections and the calendar stay
// QDateEdit's.
class TypedDateEdit final : public QDateEdit {
public:
    using QDateEdit::QDateEdit;

    // The date on show; nullopt when the text typed is no date.
    std::optional<QDate> typedDate()
    {
        take();
        return readable(lineEdit()->text()) ? std::optional<QDate>(date()) : std::nullopt;
    }

protected:
    QValidator::State validate(QString& input, int&) const override
    {
        return readable(input) ? QValidator::Acceptable : QValidator::Intermediate;
    }

    void fixup(QString& input) const override
    {
        const QDate date = readDate(input);
        if (inRange(date)) input = date.toString(kDateFormat);
    }

    void keyPressEvent(QKeyEvent* event) override
    {
        const QString text = event->text();
        const bool typing = !text.isEmpty() && text.front().isPrint() &&
                            !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
        if (typing) {
            // The first key typed over a chosen part of the date starts a new date.
            if (!m_typing && lineEdit()->hasSelectedText()) lineEdit()->selectAll();
            m_typing = true;
            QAbstractSpinBox::keyPressEvent(event);  // into the text, as a line edit takes it
            return;
        }
        m_typing = false;
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) take();
        keepingText([&] { QDateEdit::keyPressEvent(event); });
    }

    void focusInEvent(QFocusEvent* event) override
    {
        m_typing = false;
        keepingText([&] { QDateEdit::focusInEvent(event); });
    }

    void focusOutEvent(QFocusEvent* event) override
    {
        take();
        keepingText([&] { QDateEdit::focusOutEvent(event); });
    }

    // The window losing the focus, as when a message shows, would show the date before.
    void changeEvent(QEvent* event) override
    {
        keepingText([&] { QDateEdit::changeEvent(event); });
    }

private:
    bool m_typing = false;  // keys have been typed since the focus came or the date was stepped

    bool inRange(QDate date) const { return date.isValid() && date >= minimumDate() && date <= maximumDate(); }

    // Only the full form is the date: a shorter one is still being typed.
    bool readable(const QString& text) const
    {
        const QDate date = QDate::fromString(text, kDateFormat);
        return inRange(date) && date.toString(kDateFormat) == text;
    }

    // A date typed with a one-digit month or day is taken, and shown in full.
    void take()
    {
        const QString text = lineEdit()->text();
        if (readable(text)) return;
        const QDate date = readDate(text);
        if (inRange(date)) {
            setDate(date);
            lineEdit()->setText(date.toString(kDateFormat));
        }
    }

    // Runs `step`, which QDateEdit ends by showing the date before a text
    // that is no date: the text stays on show instead. A step that changes
    // the date (an arrow key) shows the new date.
    template <typename Step>
    void keepingText(Step step)
    {
        const QString text = lineEdit()->text();
        const QDate before = date();
        step();
        if (!readable(text) && date() == before && lineEdit()->text() != text) lineEdit()->setText(text);
    }
};

// The desktop's file dialog for saving, taking the name typed as it is: the
// file dialog of Qt's own reads a name with a double quote as a list of
// quoted names and returns the first quoted part alone.
class SaveDialog final : public QFileDialog {
public:
    SaveDialog(QWidget& parent, const QString& title, const QString& suggested)
        : QFileDialog(&parent, title, suggested, QStringLiteral("CSV files (*.csv)"))
    {
        setAcceptMode(QFileDialog::AcceptSave);
        setFileMode(QFileDialog::AnyFile);
    }

    // The file chosen; empty when the dialog was cancelled.
    QString chosen()
    {
        if (exec() != QDialog::Accepted) return {};
        if (!m_typed.isEmpty()) return m_typed;
        const QStringList files = selectedFiles();
        return files.isEmpty() ? QString() : files.front();
    }

protected:
    void accept() override
    {
        const auto* edit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (!edit || !edit->text().contains(u'"')) {
            QFileDialog::accept();
            return;
        }
        const QFileInfo file(QDir(directory()).absoluteFilePath(edit->text()));
        if (file.isDir()) {
            setDirectory(file.absoluteFilePath());
            return;
        }
        if (file.exists() &&
            QMessageBox::warning(this, windowTitle(),
                                 QStringLiteral("%1 already exists.\nDo you want to replace it?").arg(file.fileName()),
                                 QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes) {
            return;
        }
        m_typed = file.absoluteFilePath();
        QDialog::accept();
    }

private:
    QString m_typed;
};

}  // namespace

ChooseExportFiles desktopExportFiles()
{
    return [](QWidget& parent, const ExportFiles& suggested) -> std::optional<ExportFiles> {
        const QString entries =
            SaveDialog(parent, QStringLiteral("Export the Entries"), pathOf(suggested.entries)).chosen();
        if (entries.isEmpty()) return std::nullopt;
        const QString totals =
            SaveDialog(parent, QStringLiteral("Export the Daily Totals"), pathOf(suggested.totals)).chosen();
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
        auto* edit = new TypedDateEdit(date, this);
        edit->setObjectName(name);
        edit->setAccessibleName(spoken);
        edit->setAccessibleDescription(QStringLiteral("A date as year-month-day, as 2026-12-01"));
        edit->setDisplayFormat(kDateFormat);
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
        // The flag is set before the permit is released, so a worker waiting on its first step
        // wakes, reads true and stops. Without the release, wait() could hang: the queued call
        // that would give the permit runs on this thread, which is blocked here.
        m_handoff->cancelled = true;
        m_handoff->shown.release();
        m_worker->wait();
        delete m_worker;
    }
}

void ExportDialog::startExport()
{
    if (m_worker) return;
    const std::optional<QDate> typedFrom = static_cast<TypedDateEdit*>(m_from)->typedDate();
    const std::optional<QDate> typedTo = static_cast<TypedDateEdit*>(m_to)->typedDate();
    if (!typedFrom || !typedTo) {
        QDateEdit* unread = typedFrom ? m_to : m_from;
        m_showMessage(QStringLiteral("The %1 date, \"%2\", cannot be read: type a date as year-month-day, as "
                                     "2026-12-01. Nothing was exported.")
                          .arg(typedFrom ? QStringLiteral("last") : QStringLiteral("first"), unread->text()),
                      kExportTitle);
        return;
    }
    const QDate from = *typedFrom;
    const QDate to = *typedTo;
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
    if (sameFile(files->entries, files->totals)) {
        m_showMessage(QStringLiteral("The entries and the daily totals cannot both be written to %1: choose two "
                                     "files. Nothing was exported.")
                          .arg(pathOf(files->entries)),
                      kExportTitle);
        return;
    }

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
    connect(m_worker, &QThread::finished, this, [this, outcome, from, to, files = *files] {
        m_worker->deleteLater();
        m_worker = nullptr;
        finishExport(*outcome, from, to, files);
    });
    m_worker->start();
}

void ExportDialog::closeEvent(QCloseEvent* event)
{
    // Sets the flag without waiting: the worker sees it at its next progress step, and
    // finishExport still tells the outcome. Once an export has ended the flag has no effect, as
    // the next one gets a new Handoff.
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
    // At least 1, because zero days would give the range 0 to 0, which Qt shows as a busy bar.
    m_progress->setRange(0, std::max(days, 1));
    m_progress->setValue(done);
}

void ExportDialog::finishExport(const Expected<ExportOutcome>& outcome, QDate from, QDate to, const ExportFiles& files)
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
    } else if (*outcome == ExportOutcome::NoDayOfUse) {
        m_showMessage(QStringLiteral("Veltrano was not used on any day from %1 to %2; no file was written.")
                          .arg(isoText(from), isoText(to)),
                      kExportTitle);
    } else {
        m_showMessage(QStringLiteral("The entries were written to %1 and the daily totals to %2.")
                          .arg(pathOf(files.entries), pathOf(files.totals)),
                      kExportTitle);
    }
    emit exportEnded();
}

}  // namespace veltrano
