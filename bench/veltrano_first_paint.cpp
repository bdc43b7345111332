// Veltrano's start-up, up to the main window's first paint: the work folder
// holds a record file dated today, so no message box comes before the window.

#include <QApplication>

#include "bench/bench_support.h"
#include "bench/first_paint.h"
#include "bench/window_support.h"
#include "ledger/record_file.h"
#include "mainwin/frm_veltrano.h"

int main(int argc, char* argv[])
{
    using namespace veltrano;
    using namespace veltrano::bench;
    const long long mainStartNs = monotonicNs();
    QApplication application(argc, argv);

    const TemporaryFolder folder;
    Environment environment = benchEnvironment(folder.path(), VELTRANO_SHIPPED_TABLE_FOLDER);
    RecordState state = fullRecordState();
    state.ledger.RecordDate = environment.today();
    writeFile(folder.path() / kRecordFileName, recordFileBytes(state.ledger, state.records));

    frmVeltrano window(std::move(environment));
    const QuitAtFirstPaint quit(window);
    window.Form_Load();
    QApplication::exec();
    return quit.reportFirstPaint(argc, argv, mainStartNs);
}
