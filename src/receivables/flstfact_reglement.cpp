// The payment panel of the invoice lists: a customer's payment added at once to the paid amount
// of the invoice the panel was opened for, or the invoice settled in one click.
#include "receivables/flstfact.h"

#include "core/context.h"
#include "core/errors.h"
#include "core/rights.h"
#include "core/valeurs.h"
#include "db/database.h"
#include "db/recordset.h"
#include "desktop/msgbox.h"
#include "forms/boundwidgets.h"
#include "forms/containers.h"
#include "forms/datagrid.h"
#include "forms/messages.h"
#include "forms/recordcontrol.h"
#include "forms/spreadgrid.h"
#include "forms/values.h"
#include "forms/widgets.h"
#include "invoicing/reglementfac.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace receivables {

namespace {

const QColor jaunePale(255, 255, 128);
const char *const kEchec = "Saisie réglement: ";

enum ColonnesRegl { ReglRegle = 1, ReglDate, ReglReste, ReglAcompte, NombreRegl = ReglAcompte };

forms::TextBox *boite(QWidget *parent, QFormLayout *form, const char *nom, const char *libelle,
                      bool lecture = true)
{
    auto *b = forms::named<forms::TextBox>(parent, QString::fromLatin1(nom));
    b->setReadOnly(lecture);
    form->addRow(QString::fromUtf8(libelle), b);
    return b;
}

QString texteDate(const QVariant &v)
{
    if (v.isNull())
        return QString();
    if (v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime)
        return forms::dateText(v.toDate());
    const QString t = v.toString().trimmed();
    const QDate d = QDate::fromString(t.left(10), Qt::ISODate);
    return d.isValid() ? forms::dateText(d) : t;
}

} // namespace

void FLSTFACT::construireReglement()
{
    Frm_regl = forms::named<forms::PictureBox>(this, QStringLiteral("Frm_regl"));
    Frm_regl->setFrameShape(QFrame::Box);
    Frm_regl->setAutoFillBackground(true);
    Frm_regl->setWindowTitle(QStringLiteral("Règlements"));
    auto *v = new QVBoxLayout(Frm_regl);
    auto *titre = forms::named<QLabel>(Frm_regl, QStringLiteral("Frm_regl_Titre"));
    titre->setText(QStringLiteral("Règlements"));
    v->addWidget(titre);
    auto *haut = new QFormLayout;
    v->addLayout(haut);
    CTX_NumFact = boite(Frm_regl, haut, "CTX_NumFact", "N° fact.");
    CTX_Du = boite(Frm_regl, haut, "CTX_Du", "Reste dû");
    CTX_FAC_Regle = boite(Frm_regl, haut, "CTX_FAC_Regle", "Réglé");
    CTX_FAC_DatRegl = boite(Frm_regl, haut, "CTX_FAC_DatRegl", "au");

    DBG_Regl = forms::named<forms::SpreadGrid>(Frm_regl, QStringLiteral("DBG_Regl"));
    DBG_Regl->setMaxCols(NombreRegl);
    DBG_Regl->setMaxRows(1);
    const char *entetes[NombreRegl] = {"Réglé", "Date", "Reste du", "N° Fact. Acpt"};
    for (int c = 1; c <= NombreRegl; ++c) {
        DBG_Regl->setCellText(0, c, QString::fromUtf8(entetes[c - 1]));
        DBG_Regl->setColumnBackColor(c, jaunePale);
        DBG_Regl->setCellLocked(1, c, true);
    }
    DBG_Regl->setMaximumHeight(DBG_Regl->fontMetrics().height() * 4);
    v->addWidget(DBG_Regl);

    v->addWidget(new QLabel(QStringLiteral("Nouveau règlement"), Frm_regl));
    auto *nouveau = new QFormLayout;
    v->addLayout(nouveau);
    CTX_NEWREGL = boite(Frm_regl, nouveau, "CTX_NEWREGL", "Montant", false);
    CTX_NEWDATREGL = boite(Frm_regl, nouveau, "CTX_NEWDATREGL", "Date", false);

    auto *boutons = new QHBoxLayout;
    v->addLayout(boutons);
    CMD_Solder = forms::namedButton(Frm_regl, "CMD_Solder", "Solder la facture");
    CMD_EnregRegl = forms::namedButton(Frm_regl, "CMD_EnregRegl", "Enregistrer");
    CMD_AnnuleRegl = forms::namedButton(Frm_regl, "CMD_AnnuleRegl", "Annuler");
    for (QPushButton *b : {CMD_Solder, CMD_EnregRegl, CMD_AnnuleRegl})
        boutons->addWidget(b);
    Frm_regl->setGeometry(60, 60, 420, 260);
    Frm_regl->hide();

    connect(Cmd_Reglement, &QPushButton::clicked, this, &FLSTFACT::Ouvrir_Reglement);
    connect(CMD_Solder, &QPushButton::clicked, this, &FLSTFACT::CMD_Solder_Click);
    connect(CMD_EnregRegl, &QPushButton::clicked, this, &FLSTFACT::CMD_EnregRegl_Click);
    connect(CMD_AnnuleRegl, &QPushButton::clicked, this, &FLSTFACT::CMD_AnnuleRegl_Click);
}

void FLSTFACT::Ouvrir_Reglement()
{
    const int row = DBG_Liste->activeRow();
    if (Page_Liste.listeVide() || row < 1 || row > DBG_Liste->maxRows())
        return;
    try {
        if (Frm_regl->isVisible())
            CTX_NEWREGL->setFocus();
        // The invoice is noted now: the payment goes to it, wherever the list moves meanwhile.
        m_reglLigne = row;
        m_reglNumFact = DBG_Liste->cellText(row, ColNumFact);
        const QVariant regle = DBG_Liste->cellValue(row, ColRegleCache);
        // The last payment date is no column of the list: read by the invoice's key.
        const QVariant datRegl = core::ctx().Db_Appli->scalar(
            QStringLiteral("SELECT TFAC_DatRegl FROM TFAC WHERE TFAC_NumFact = ?"), {m_reglNumFact});
        CTX_NEWREGL->clear();
        CTX_NEWDATREGL->clear();
        Frm_regl->raise();
        Frm_regl->show();
        Frm_regl->findChild<QLabel *>(QStringLiteral("Frm_regl_Titre"))
            ->setText(QStringLiteral("Réglement facture ") + m_reglNumFact);
        QString reste = DBG_Liste->cellText(row, ColResteCache).trimmed();
        if (reste.isEmpty())
            reste = QStringLiteral("0");
        CTX_NumFact->setText(m_reglNumFact);
        CTX_FAC_Regle->setText(regle.isNull() ? QString() : invoicing::Texte_Regle(regle.toString()));
        CTX_FAC_DatRegl->setText(texteDate(datRegl));
        CTX_Du->setText(reste);
        const double p = regle.isNull() ? 0 : regle.toDouble();
        DBG_Regl->setCellText(1, ReglRegle, core::Format_Montant(p));
        DBG_Regl->setCellText(1, ReglDate, texteDate(datRegl));
        DBG_Regl->setCellText(1, ReglReste, core::Format_Montant(core::Val_Decimal(reste)));
        DBG_Regl->setCellText(1, ReglAcompte, QString());
        CTX_NEWREGL->setFocus();
    } catch (const std::exception &) {
        piege("ouvrir_reglement");
    }
}

void FLSTFACT::CMD_Solder_Click()
{
    CTX_NEWREGL->setText(CTX_Du->text());
    CTX_NEWDATREGL->setText(forms::dateText(QDate::currentDate()));
}

void FLSTFACT::CMD_EnregRegl_Click()
{
    if (m_reglNumFact.isEmpty() || !core::Ecriture_Autorisee(this))
        return;
    // Both fields are read before anything is asked or written: a refusal keeps the panel.
    double montant = 0;
    try {
        montant = core::Val_Decimal(CTX_NEWREGL->text());
    } catch (const std::exception &) {
        forms::messageBox(QString::fromUtf8(kEchec) + core::currentErrorInfo().description);
        CTX_NEWREGL->setFocus();
        return;
    }
    const QString texteDate = CTX_NEWDATREGL->text().trimmed();
    const QDate date = forms::parseDate(texteDate);
    if (!date.isValid()) {
        forms::messageBox(QString::fromUtf8(kEchec) +
                          (texteDate.isEmpty() ? QStringLiteral("Date du réglement manquante.")
                                               : QStringLiteral("Date incorrecte.")));
        CTX_NEWDATREGL->setFocus();
        return;
    }
    if (desktop::msgBox(QStringLiteral("Confirmer le montant du réglement de cette facture ?"),
                        QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Question, QMessageBox::NoButton,
                        QStringLiteral("Saisie réglement")) == QMessageBox::Ok) {
        std::optional<double> regle;
        try {
            regle = invoicing::Ajouter_Reglement(*core::ctx().Db_Appli, m_reglNumFact, montant, date);
        } catch (const std::exception &) {
            forms::messageBox(QString::fromUtf8(kEchec) + core::currentErrorInfo().description +
                              QStringLiteral("\r\nLe réglement n'a pas été enregistré."));
            CTX_NEWREGL->setFocus();
            return;
        }
        if (!regle) {
            forms::messageBox(QString::fromUtf8(kEchec) + QStringLiteral("la facture ") + m_reglNumFact +
                              QStringLiteral(" n'existe plus.\r\nLe réglement n'a pas été enregistré."));
            CTX_NEWREGL->setFocus();
            return;
        }
        // The saved row drawn again from what is now stored, the list not read again.
        try {
            int row = m_reglLigne;
            if (DBG_Liste->cellText(row, ColNumFact) != m_reglNumFact)
                row = ligneFacture(m_reglNumFact);
            if (row >= 1) {
                QVariantList valeurs;
                for (int c = 1; c <= NombreColonnes; ++c)
                    valeurs.append(DBG_Liste->cellValue(row, c));
                const double avant = valeurs.at(ColRegleCache - 1).isNull() ? 0
                                                                            : valeurs.at(ColRegleCache - 1).toDouble();
                valeurs[ColRegleCache - 1] = *regle;
                valeurs[ColRegle - 1] = *regle;
                if (!valeurs.at(ColResteDu - 1).isNull())
                    valeurs[ColResteDu - 1] = valeurs.at(ColResteDu - 1).toDouble() + avant - *regle;
                DBG_Liste->setRowValues(row, valeurs);
            }
        } catch (const std::exception &) {
            piege("cmd_enregregl_click");
        }
    }
    Frm_regl->hide();
    DBG_Liste->view()->setFocus();
    recalculer_totaux();
}

void FLSTFACT::CMD_AnnuleRegl_Click()
{
    Frm_regl->hide();
    DBG_Liste->view()->setFocus();
}

void FLSTFACT::garde_Reglement()
{
    if (!Frm_regl->isVisible())
        return;
    if (!CTX_NEWREGL->text().trimmed().isEmpty()) {
        forms::messageBox(QStringLiteral("Enregister ou Annuler le réglement en cours ..."));
        CTX_NEWREGL->setFocus();
        return;
    }
    Frm_regl->hide();
}

int FLSTFACT::ligneFacture(const QString &numFact) const
{
    for (int row = 1; row <= DBG_Liste->maxRows(); ++row)
        if (DBG_Liste->cellText(row, ColNumFact) == numFact)
            return row;
    return 0;
}

void FLSTFACT::recalculer_totaux()
{
    try {
        m_requeteTotaux = DBD_FAC->recordSource();
        m_parametresTotaux = DBD_FAC->recordSourceParameters();
        const TotauxListe t =
            Totaux_Liste(*core::ctx().Db_Appli, m_requeteTotaux, m_parametresTotaux, QDate::currentDate());
        afficherNombre(t.nombre);
        CTX_CumDu->setText(t.totaux.vide ? QStringLiteral("0") : Texte_Total(t.totaux.du));
        CTX_CumDuRetard->setText(t.totaux.vide ? QStringLiteral("0") : Texte_Total(t.totaux.retard));
    } catch (const std::exception &) {
        m_requeteTotaux.clear();
        piege("calcul_restant_du");
    }
}

} // namespace receivables
