#pragma once

#include <QDialog>
#include <QPointer>
#include <QSemaphore>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>

#include "day/journal_store.h"
#include "journal/journal_export.h"
#include "text/titles.h"

class QCloseEvent;
class QDateEdit;
class QLabel;
class QProgressBar;
class QPushButton;
class QThread;

namespace veltrano {

// Asks where the two files of an export go, suggesting `entries` and
// `totals`; nullopt when the user cancels.
using ChooseExportFiles = std::function<std::optional<ExportFiles>(QWidget& parent, const ExportFiles& suggested)>;

// The desktop's file dialog, asked once for each file; a name is taken as it
// is typed, double quotes and spaces too.
ChooseExportFiles desktopExportFiles();

// The "Export" window: a range of dates, by default the journal's first and
// last dated days, written as two CSV files the user chooses. The export runs
// in a worker thread on its own connection, so that the window never freezes;
// its progress shows in a bar, and Cancel stops it with nothing written. Its
// end is told through `showMessage`. Escape closes. A date is typed whole as
// year-month-day; one that cannot be read, and one file chosen for both, are
// refused with a message.
class ExportDialog final : public QWidget {
    Q_OBJECT

public:
    // `recordDate` is the date of the figures on show, the last that can be chosen.
    ExportDialog(const JournalStore& journal, Date recordDate, ChooseExportFiles chooseFiles, ShowMessage showMessage,
                 QWidget* parent = nullptr);
    ~ExportDialog() override;
    Q_DISABLE_COPY_MOVE(ExportDialog)

    bool exporting() const { return m_worker != nullptr; }

protected:
    // Closing cancels a running export: nothing is written after the window has gone.
    void closeEvent(QCloseEvent* event) override;

signals:
    // An export has ended and its message has been shown.
    void exportEnded();

private:
    void startExport();
    void cancelExport();
    void finishExport(const Expected<ExportOutcome>& outcome, QDate from, QDate to, const ExportFiles& files);
    void showProgress(int done, int days);

    const JournalStore& m_journal;
    ChooseExportFiles m_chooseFiles;
    ShowMessage m_showMessage;
    QDateEdit* m_from = nullptr;
    QDateEdit* m_to = nullptr;
    QLabel* m_note = nullptr;
    QProgressBar* m_progress = nullptr;
    QPushButton* m_export = nullptr;
    QPushButton* m_cancel = nullptr;
    QThread* m_worker = nullptr;
    // Between the window and the worker: Cancel, and the bar on show.
    struct Handoff {
        std::atomic<bool> cancelled = false;
        // Released once the window has shown the first progress: the export
        // goes on only then, so that a Cancel pressed at once is never late.
        QSemaphore shown;
    };
    std::shared_ptr<Handoff> m_handoff;
};

}  // namespace veltrano
