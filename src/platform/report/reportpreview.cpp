#include "report/reportpreview.h"

#include "report/report.h"

#include <QAction>
#include <QLabel>
#include <QPainter>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QToolBar>
#include <QVBoxLayout>

namespace report {

ReportPreview::ReportPreview(QWidget *parent)
    : QWidget(parent)
    , m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_toolBar = new QToolBar(this);
    m_toolBar->setObjectName(QStringLiteral("TLB_Preview"));
    layout->addWidget(m_toolBar);
    m_view = new QPrintPreviewWidget(m_printer.get(), this);
    m_view->setObjectName(QStringLiteral("PRV_Report"));
    layout->addWidget(m_view, 1);

    addAction(QStringLiteral("ACT_FirstPage"), QStringLiteral("|<"), &ReportPreview::firstPage);
    addAction(QStringLiteral("ACT_PreviousPage"), QStringLiteral("<"), &ReportPreview::previousPage);
    m_pageLabel = new QLabel(this);
    m_pageLabel->setObjectName(QStringLiteral("LBL_Page"));
    m_pageLabel->setContentsMargins(6, 0, 6, 0);
    m_toolBar->addWidget(m_pageLabel);
    addAction(QStringLiteral("ACT_NextPage"), QStringLiteral(">"), &ReportPreview::nextPage);
    addAction(QStringLiteral("ACT_LastPage"), QStringLiteral(">|"), &ReportPreview::lastPage);
    m_toolBar->addSeparator();
    addAction(QStringLiteral("ACT_ZoomOut"), QStringLiteral("-"), &ReportPreview::zoomOut);
    addAction(QStringLiteral("ACT_ZoomIn"), QStringLiteral("+"), &ReportPreview::zoomIn);
    addAction(QStringLiteral("ACT_FitWidth"), QStringLiteral("Largeur"), &ReportPreview::fitToWidth);
    addAction(QStringLiteral("ACT_FitPage"), QStringLiteral("Page entière"), &ReportPreview::fitToPage);

    connect(m_view, &QPrintPreviewWidget::paintRequested, this, &ReportPreview::paint);
    connect(m_view, &QPrintPreviewWidget::previewChanged, this, &ReportPreview::updatePageLabel);
    updatePageLabel();
}

ReportPreview::~ReportPreview() = default;

QAction *ReportPreview::addAction(const QString &name, const QString &text, void (ReportPreview::*slot)())
{
    QAction *action = m_toolBar->addAction(text);
    action->setObjectName(name);
    connect(action, &QAction::triggered, this, slot);
    return action;
}

void ReportPreview::setReport(Report *report)
{
    m_report = report;
    updatePreview();
}

void ReportPreview::updatePreview()
{
    m_error.clear();
    if (m_report) {
        try {
            m_report->prepare();
            m_report->setupPrinter(m_printer.get());
        } catch (const ReportError &e) {
            m_error = e.message();
        }
    }
    m_view->updatePreview();
    if (!m_error.isEmpty())
        Q_EMIT failed(m_error);
    updatePageLabel();
}

// Called by the preview widget whenever it needs the pages; exceptions must not cross it.
void ReportPreview::paint(QPrinter *printer)
{
    if (m_report && m_error.isEmpty()) {
        try {
            m_report->render(printer);
            return;
        } catch (const ReportError &e) {
            m_error = e.message();
        }
    }
    QPainter painter(printer);
    if (!m_error.isEmpty()) {
        const QRectF page = printer->pageRect(QPrinter::DevicePixel);
        painter.drawText(page.adjusted(page.width() / 20, page.height() / 20, -page.width() / 20, 0),
                         Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, m_error);
    }
}

int ReportPreview::pageCount() const
{
    return m_view->pageCount();
}

int ReportPreview::currentPage() const
{
    return m_view->currentPage();
}

void ReportPreview::setCurrentPage(int page)
{
    m_view->setCurrentPage(qBound(1, page, qMax(1, pageCount())));
    updatePageLabel();
}

void ReportPreview::firstPage()
{
    setCurrentPage(1);
}

void ReportPreview::previousPage()
{
    setCurrentPage(currentPage() - 1);
}

void ReportPreview::nextPage()
{
    setCurrentPage(currentPage() + 1);
}

void ReportPreview::lastPage()
{
    setCurrentPage(pageCount());
}

void ReportPreview::zoomIn()
{
    m_view->zoomIn();
}

void ReportPreview::zoomOut()
{
    m_view->zoomOut();
}

void ReportPreview::fitToWidth()
{
    m_view->fitToWidth();
}

void ReportPreview::fitToPage()
{
    m_view->fitInView();
}

void ReportPreview::updatePageLabel()
{
    m_pageLabel->setText(QStringLiteral("%1 / %2").arg(pageCount() > 0 ? currentPage() : 0).arg(pageCount()));
}

} // namespace report
