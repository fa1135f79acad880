#include "receivables/fenccli.h"

#include "desktop/twips.h"
#include "forms/datagrid.h"
#include "ui/windows.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>

namespace receivables {

FENCCLI::FENCCLI(QWidget *parent)
    : FLSTFACT(QStringLiteral("FENCCLI"), false, parent)
{
    setWindowTitle(QStringLiteral("VOLSKAR: En-cours Factures Clients"));
    // Neither the count nor the batch panel here.
    delete CTL_Infos;
    CTL_Infos = nullptr;
    // A right click does nothing: no simple search, no list operations.
    disconnect(DBG_Liste, &forms::GridBase::cellRightClicked, this, nullptr);
    // The list's export is named after this tooltip.
    DBG_Liste->setToolTip(QStringLiteral("En-Cours Factures Clients"));
    DBG_Liste->view()->verticalHeader()->hide();
    // A row settled to within 0.01 (its hidden "Reste dû" then "0") is blue; the due date keeps
    // its own look on top.
    DBG_Liste->setRowForeColor([](const QVariantList &v) {
        const QVariant reste = v.value(ColResteCache - 1);
        return reste.toString() == QLatin1String("0") ? QColor(0, 0, 255) : QColor(Qt::black);
    });
}

void FENCCLI::Form_Load()
{
    FLSTFACT::Form_Load();
    DBG_Liste->setColHidden(ColCdeClient, true);
    DBG_Liste->setColHidden(ColAcompte, true);
    const double caractere =
        DBG_Liste->view()->fontMetrics().averageCharWidth() * desktop::twipsPerPixelX(DBG_Liste->screen());
    DBG_Liste->setColWidthTwips(ColNumFact, 9.25 * caractere);
    DBG_Liste->setColWidthTwips(ColDate, 9.25 * caractere);
    DBG_Liste->setColWidthTwips(ColEcheance, 9.5 * caractere);
}

QString FENCCLI::requeteBase() const
{
    return requeteEnCours();
}

QString FENCCLI::menuDroits() const
{
    return QStringLiteral("M_ENCCLI");
}

void ouvrirFENCCLI()
{
    ui::Ouvrir_Fenetre_Unique<FENCCLI>();
}

} // namespace receivables
