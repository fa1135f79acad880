#pragma once

#include <QWidget>
#include <memory>

class QAction;
class QLabel;
class QPrinter;
class QPrintPreviewWidget;
class QToolBar;

namespace report {

class Report;

// The on-screen preview of a report: its pages with zoom and page navigation, for the report
// window to embed. The tool bar's actions carry object names (ACT_ZoomIn, ACT_ZoomOut,
// ACT_FitWidth, ACT_FitPage, ACT_FirstPage, ACT_PreviousPage, ACT_NextPage, ACT_LastPage) so
// that the window can translate them.
class ReportPreview : public QWidget
{
    Q_OBJECT

public:
    explicit ReportPreview(QWidget *parent = nullptr);
    ~ReportPreview() override;

    // The report is not owned and must outlive the preview. Lays it out and shows its first page;
    // a failure is shown in the preview and signalled by failed().
    void setReport(Report *report);
    Report *report() const { return m_report; }

    int pageCount() const;
    int currentPage() const; // from 1
    QString errorMessage() const { return m_error; }
    QToolBar *toolBar() const { return m_toolBar; }
    QPrintPreviewWidget *view() const { return m_view; }

public Q_SLOTS:
    // Reads the report again and redraws it.
    void updatePreview();
    void setCurrentPage(int page);
    void firstPage();
    void previousPage();
    void nextPage();
    void lastPage();
    void zoomIn();
    void zoomOut();
    void fitToWidth();
    void fitToPage();

Q_SIGNALS:
    void failed(const QString &message);

private:
    void paint(QPrinter *printer);
    void updatePageLabel();
    QAction *addAction(const QString &name, const QString &text, void (ReportPreview::*slot)());

    Report *m_report = nullptr;
    QString m_error;
    std::unique_ptr<QPrinter> m_printer;
    QPrintPreviewWidget *m_view = nullptr;
    QToolBar *m_toolBar = nullptr;
    QLabel *m_pageLabel = nullptr;
};

} // namespace report
