// Help from the main window: the About box and the installed user guide.

#include "mainwin/frm_veltrano.h"

#include "ledger/record_file.h"
#include "mainwin/about.h"
#include "table/protein_table.h"
#include "ui/text.h"

namespace veltrano {

void frmVeltrano::showAboutBox()
{
    // The table a group click would read now.
    m_env.showMessage(
        aboutText(m_env.workFolder / kRecordFileName, findProteinTable(m_env.workFolder, m_env.shippedTableFolder)),
        QStringLiteral("About Veltrano"));
}

void frmVeltrano::openUserGuide()
{
    // The viewer may answer after this window has gone.
    veltrano::openUserGuide(
        m_env.programFolder, m_env.openUrl, [window = QPointer<frmVeltrano>(this)](const Fault& fault) {
            if (window) window->m_env.showMessage(fromUtf8(fault.text) % u'.', QStringLiteral("User Guide"));
        });
}

}  // namespace veltrano
