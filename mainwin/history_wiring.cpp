// The history chart as the main window opens it: one at a time, following
// every change of the figures while it is open.

#include "mainwin/frm_veltrano.h"

#include "mainwin/history_chart.h"

namespace veltrano {

HistoryChart* frmVeltrano::historyChart() const { return m_historyChart; }

void frmVeltrano::openHistoryChart()
{
    if (m_historyChart) {
        raiseAddition(*m_historyChart);
        return;
    }
    m_historyChart = new HistoryChart(desktopChartEnvironment(m_env.printWindow, m_env.showMessage), this);
    m_historyChart->showLedger(m_day->ledger());
    // The chart is the receiver, so the connection ends with it.
    connect(m_day, &DayModel::changed, m_historyChart, [this] { m_historyChart->showLedger(m_day->ledger()); });
    showAddition(*m_historyChart);
}

}  // namespace veltrano
