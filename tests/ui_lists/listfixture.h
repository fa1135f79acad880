#pragma once

#include "familyfixture.h"

#include "db/database.h"
#include "forms/datagrid.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>

namespace forms {
class RecordControl;
}

// Rows of the lists: 3000 custom jobs and 3000 down payments.
constexpr int kJobs = 3000;

// A list window as the business forms have them: a data grid over a record control.
class FLISTE : public QWidget
{
    Q_OBJECT

public:
    FLISTE(db::Database &database, const QString &source, const QList<forms::DataGrid::Column> &columns,
           const QString &tooltip);

    forms::RecordControl *DBD_LISTE;
    forms::DataGrid *DBG_LISTE;

    // Rows of the list (all of them read).
    int rows();
    // The active column's field and the current record's value of a field.
    QVariant current(const QString &field) const;
};

// A demo family whose program database holds the two lists' tables, filled.
class ListsTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // The custom-job list: number, state, customer, creation date, operation, first check box.
    std::unique_ptr<FLISTE> jobList(const QString &source = {});
    // The down-payment list: job, date, number, amount, VAT code.
    std::unique_ptr<FLISTE> paymentList();
    // Rows of a table meeting a condition (bound parameters).
    int count(const QString &table, const QString &where, const QVariantList &params = {});

    std::unique_ptr<Family> fam;
    std::unique_ptr<db::Database> database;
};

// Runs `act` on the modal dialog of type D as soon as it is shown, and closes it afterwards
// if `act` left it open; any other modal window is closed and counts as a failure. The
// result tells, once the operation returned, whether the dialog was shown.
template <class D> std::shared_ptr<bool> onDialog(std::function<void(D *)> act)
{
    auto seen = std::make_shared<bool>(false);
    auto tries = std::make_shared<int>(0);
    auto *timer = new QTimer;
    timer->setInterval(2);
    QObject::connect(timer, &QTimer::timeout, [=] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal) {
            if (++*tries > 2000) {
                timer->stop();
                timer->deleteLater();
            }
            return;
        }
        timer->stop();
        timer->deleteLater();
        if (auto *dialog = qobject_cast<D *>(modal)) {
            *seen = true;
            act(dialog);
            if (dialog->isVisible())
                dialog->reject();
        } else {
            ADD_FAILURE() << "unexpected window " << modal->objectName().toStdString();
            modal->close();
        }
    });
    timer->start();
    return seen;
}
