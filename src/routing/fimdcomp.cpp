#include "routing/fimdcomp.h"

#include "core/context.h"
#include "core/errors.h"
#include "core/rights.h"
#include "core/services.h"
#include "core/trad.h"
#include "forms/boundwidgets.h"
#include "forms/keys.h"
#include "forms/messages.h"
#include "forms/widgets.h"
#include "office/f_rpt.h"
#include "office/fchxrpt.h"
#include "office/rpt_rapport.h"
#include "routing/depenses.h"
#include "ui/menulighting.h"

#include <QApplication>
#include <QDate>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

using forms::named;

namespace routing {

FIMDCOMP::FIMDCOMP(QWidget *parent)
    : forms::Form(parent)
{
    setObjectName(QStringLiteral("FIMDCOMP"));
    setWindowTitle(QStringLiteral("VOLSKAR: Dépenses comparées"));
    auto *g = new QGridLayout(this);
    CTX_Mois = named<forms::TextBox>(this, QStringLiteral("CTX_Mois"));
    CTX_ANNEE = named<forms::TextBox>(this, QStringLiteral("CTX_ANNEE"));
    g->addWidget(new QLabel(QStringLiteral("Mois:"), this), 0, 0);
    g->addWidget(CTX_Mois, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("Année:"), this), 1, 0);
    g->addWidget(CTX_ANNEE, 1, 1);
    Cmd_Imprimer[0] = forms::namedButton(this, "Cmd_Imprimer_0", QStringLiteral("&Aperçu"), QStringLiteral("Aperçu"));
    Cmd_Imprimer[1] = forms::namedButton(this, "Cmd_Imprimer_1", QStringLiteral("&Impr"),
                                         QStringLiteral("Impression par défaut"));
    Cmd_Imprimer[2] = forms::namedButton(this, "Cmd_Imprimer_2", QStringLiteral("I&mpr/chx"),
                                         QStringLiteral("Impression avec choix"));
    Cmd_Quitter = forms::namedButton(this, "Cmd_Quitter", QStringLiteral("&Quit"));
    for (int i = 0; i < 3; ++i) {
        g->addWidget(Cmd_Imprimer[i], 2, i);
        connect(Cmd_Imprimer[i], &QPushButton::clicked, this, [this, i] { Cmd_Imprimer_Click(i); });
    }
    g->addWidget(Cmd_Quitter, 2, 3);
    connect(Cmd_Quitter, &QPushButton::clicked, this, &QWidget::close);
    CTX_Mois->installEventFilter(this);
}

void FIMDCOMP::Form_Load()
{
    core::Context &c = core::ctx();
    ui::Centrer_Sous_Bandeau(this);
    core::Trad_Form(this);
    setWindowTitle(windowTitle() + QString(17, QLatin1Char(' ')) + c.Rep_Donnees);
    core::Appliquer_Droits(c.Db_Appli.get(), this, QStringLiteral("M_DEPCOMP"));
    Cmd_Quitter->setVisible(true);
    Cmd_Quitter->setEnabled(true);
}

void FIMDCOMP::changeEvent(QEvent *event)
{
    forms::Form::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        Form_Activate();
}

void FIMDCOMP::Form_Activate()
{
    const QDate today = QDate::currentDate();
    if (CTX_Mois->text().isEmpty())
        CTX_Mois->setText(QString::number(today.month()));
    if (CTX_ANNEE->text().isEmpty())
        CTX_ANNEE->setText(QString::number(today.year()));
    QApplication::restoreOverrideCursor();
}

bool FIMDCOMP::CTX_Mois_Valide()
{
    if (CTX_Mois->text().isEmpty() || moisSaisi(CTX_Mois->text()))
        return true;
    forms::beep();
    forms::messageBox(core::TRAD(QStringLiteral("Mois incorrect.")));
    CTX_Mois->setFocus();
    return false;
}

bool FIMDCOMP::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == CTX_Mois) {
        if (event->type() == QEvent::KeyPress) {
            const int k = static_cast<QKeyEvent *>(event)->key();
            if (k == Qt::Key_Return || k == Qt::Key_Enter) {
                focusNextChild();
                return true;
            }
        } else if (event->type() == QEvent::FocusOut)
            CTX_Mois_Valide();
    }
    return forms::Form::eventFilter(watched, event);
}

void FIMDCOMP::Cmd_Imprimer_Click(int index)
{
    if (CTX_Mois->text().isEmpty()) {
        forms::beep();
        CTX_Mois->setFocus();
        return;
    }
    if (CTX_ANNEE->text().isEmpty()) {
        forms::beep();
        CTX_ANNEE->setFocus();
        return;
    }
    // Month 0 and a year that is no number are refused here, before anything is read.
    const std::optional<int> mois = moisSaisi(CTX_Mois->text());
    bool ok = false;
    const int annee = CTX_ANNEE->text().trimmed().toInt(&ok);
    if (!mois || !ok || annee < 1) {
        CTX_Mois_Valide();
        if (mois)
            forms::messageBox(core::TRAD(QStringLiteral("Année incorrecte.")));
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    core::Context &c = core::ctx();
    try {
        const TotauxCompares t = depensesComparees(
            *c.Db_Appli, c.Rep_Stock.isEmpty() ? nullptr : c.Db_Stock.get(),
            c.Rep_Planning.isEmpty() ? nullptr : c.Db_Planning.get(),
            c.Rep_Achats.isEmpty() ? nullptr : c.Db_Achats.get(), *mois, annee);
        const QString fichier = office::Choix_Modele_Rpt(office::dossierModelesRpt(), QStringLiteral("IMPDCOMP"));
        if (!fichier.isEmpty()) {
            requeteDepensesComparees(fichier, t, *mois, annee, index);
            QApplication::restoreOverrideCursor();
            office::Afficher_F_RPT(this);
            return;
        }
    } catch (const std::exception &) {
        core::showTrap(core::trapText(QStringLiteral("Proc. FINDCOMP/cmd_imprimer_click"), core::currentErrorInfo()));
    }
    QApplication::restoreOverrideCursor();
}

void ouvrirFIMDCOMP()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    auto *window = new FIMDCOMP;
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowModality(Qt::ApplicationModal);
    window->Form_Load();
    window->show();
}

} // namespace routing
