// The write path of the custom-job window: the entry checks, the save of a new or existing job
// in one transaction, and the fields' rules while the user types (dates, invoicing mode, new
// build or repair, amount, the alert panel).
#include "jobs/faff.h"

#include "core/context.h"
#include "core/errors.h"
#include "core/rights.h"
#include "core/trad.h"
#include "db/database.h"
#include "db/recordset.h"
#include "forms/boundgrid.h"
#include "forms/boundwidgets.h"
#include "forms/containers.h"
#include "forms/datacombo.h"
#include "forms/keys.h"
#include "forms/memobox.h"
#include "forms/messages.h"
#include "forms/multicolumncombo.h"
#include "forms/recordcontrol.h"
#include "forms/widgets.h"
#include "jobs/controlesaisie.h"
#include "jobs/decalplan.h"
#include "jobs/devispanneau.h"
#include "jobs/enregistrement.h"
#include "jobs/faffregles.h"
#include "jobs/numerotation.h"
#include "reference/codetables.h"
#include "stock/destocker.h"
#include "ui/appearance.h"
#include "ui/calendar.h"
#include "ui/focus.h"
#include "ui/formdata.h"
#include "ui/keyfilters.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

namespace jobs {

using core::TRAD;

namespace {

constexpr ChampDate kChampsDate[] = {ChampDate::DatCdeCli,   ChampDate::DatLivrSouh,
                                     ChampDate::DatLivrPrev, ChampDate::DatDepotPrev,
                                     ChampDate::DatDepot,    ChampDate::DatSortieEff};

// The rules of the fields that react to keys and focus, kept apart from the window's own filter.
class FiltreSaisie : public QObject
{
public:
    explicit FiltreSaisie(FAFF *fenetre)
        : QObject(fenetre)
        , m_f(fenetre)
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // While the window is destroyed it is no FAFF any more: its fields' last events pass.
        if (m_dedans || !qobject_cast<FAFF *>(parent()))
            return false;
        const QEvent::Type type = event->type();
        if (type == QEvent::KeyPress) {
            int key = 0;
            switch (static_cast<QKeyEvent *>(event)->key()) {
            case Qt::Key_F4:
                key = forms::KeyF4;
                break;
            case Qt::Key_Escape:
                key = forms::KeyEscape;
                break;
            default:
                return false;
            }
            for (ChampDate champ : kChampsDate)
                if (watched == m_f->champDate(champ)) {
                    m_f->Champ_Date_KeyDown(champ, &key);
                    return key == 0;
                }
            if (watched == m_f->CTX_Alerte) {
                m_f->CTX_Alerte_KeyDown(&key);
                return key == 0;
            }
            return false;
        }
        if (type != QEvent::FocusOut)
            return false;
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason)
            return false;
        m_dedans = true;
        try {
            bool fait = false;
            for (ChampDate champ : kChampsDate)
                if (watched == m_f->champDate(champ)) {
                    m_f->Champ_Date_LostFocus(champ);
                    fait = true;
                }
            if (fait) {
            } else if (watched == m_f->BXC_TypFact) {
                m_f->BXC_TypFact_LostFocus();
            } else if (watched == m_f->BXC_TypTrav) {
                m_f->BXC_TypTrav_LostFocus();
            } else if (watched == m_f->CTX_AFF_LieuN) {
                m_f->CTX_AFF_LieuN_LostFocus();
            } else if (watched == m_f->CTX_AFF_LieuR) {
                m_f->CTX_AFF_LieuR_LostFocus();
            } else if (watched == m_f->CTX_AFF_MONTANT) {
                m_f->CTX_AFF_MONTANT_LostFocus();
            } else if (watched == m_f->CTX_Alerte) {
                m_f->CTX_Alerte_LostFocus();
            }
        } catch (...) {
            m_dedans = false;
            throw;
        }
        m_dedans = false;
        return false;
    }

private:
    FAFF *m_f;
    bool m_dedans = false;
};

} // namespace

forms::DateField *FAFF::champDate(ChampDate champ) const
{
    switch (champ) {
    case ChampDate::DatCdeCli:
        return CTX_AFF_DatCdeCli;
    case ChampDate::DatLivrSouh:
        return CTX_AFF_DatLivrSouh;
    case ChampDate::DatLivrPrev:
        return CTX_AFF_DatLivrPrev;
    case ChampDate::DatDepotPrev:
        return CTX_AFF_DatDepotPrev;
    case ChampDate::DatDepot:
        return CTX_Aff_DatDepot;
    case ChampDate::DatSortieEff:
        return CTX_AFF_DatSortieEff;
    }
    return nullptr;
}

void FAFF::installerSaisie()
{
    // A calendar button beside each date field, in the field's place of the record's grid.
    auto *grille = qobject_cast<QGridLayout *>(FRM1_Fiche->layout());
    const auto aCote = [grille](QWidget *champ, QWidget *bouton) {
        const int index = grille ? grille->indexOf(champ) : -1;
        if (index < 0)
            return;
        int row = 0, col = 0, rows = 1, cols = 1;
        grille->getItemPosition(index, &row, &col, &rows, &cols);
        grille->removeWidget(champ);
        auto *paire = new QWidget(champ->parentWidget());
        auto *h = new QHBoxLayout(paire);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(1);
        h->addWidget(champ, 1);
        h->addWidget(bouton);
        grille->addWidget(paire, row, col, rows, cols);
        if (champ->isHidden())
            bouton->hide();
    };
    const char *noms[6] = {"Cmd_Cal_DatCdeCli",    "Cmd_Cal_DatLivrSouh", "Cmd_Cal_DatLivrPrev",
                           "Cmd_cal_DatDepotPrev", "Cmd_Cal_DatDepot",    "Cmd_Cal_DatSortieEff"};
    for (ChampDate champ : kChampsDate) {
        forms::DateField *d = champDate(champ);
        auto *b = forms::named<QPushButton>(FRM1_Fiche, QString::fromLatin1(noms[int(champ)]));
        b->setText(QStringLiteral("..."));
        b->setToolTip(QStringLiteral("Calendrier"));
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoDefault(false);
        b->setFixedWidth(22);
        Cmd_Cal[int(champ)] = b;
        aCote(d, b);
        connect(b, &QPushButton::clicked, this, [this, champ] { Cmd_Cal_Click(champ); });
    }
    // The insurance fields open from a button beside the invoicing mode.
    Cmd_OptFac = forms::named<QPushButton>(FRM1_Fiche, QStringLiteral("Cmd_OptFac"));
    Cmd_OptFac->setText(QStringLiteral("Assur."));
    Cmd_OptFac->setToolTip(QStringLiteral("Conditions de l'assurance"));
    Cmd_OptFac->setAutoDefault(false);
    Cmd_OptFac->hide();
    aCote(BXC_TypFact, Cmd_OptFac);
    Cmd_OptFac->hide();
    Cmd_Close_OptFact = forms::named<QPushButton>(FRM_OPTFAC, QStringLiteral("Cmd_Close_OptFact"));
    Cmd_Close_OptFact->setText(QStringLiteral("&Fermer"));
    Cmd_Close_OptFact->setAutoDefault(false);
    if (FRM_OPTFAC->layout())
        FRM_OPTFAC->layout()->addWidget(Cmd_Close_OptFact);
    FRM_OPTFAC->hide();
    connect(Cmd_OptFac, &QPushButton::clicked, this, &FAFF::Cmd_OptFac_Click);
    connect(Cmd_Delete, &QPushButton::clicked, this, &FAFF::Cmd_Delete_Click);
    Cmd_Delete->setEnabled(true);
    connect(Cmd_Close_OptFact, &QPushButton::clicked, this, &FAFF::Cmd_Close_OptFact_Click);

    // A quote taken into the job is moved into it by the save.
    if (auto *devis = qobject_cast<jobs::FRM_DEVIS *>(FRM_DEVIS))
        connect(devis, &jobs::FRM_DEVIS::devisImporte, this, [this] { Devis_Importe = true; });

    auto *filtre = new FiltreSaisie(this);
    for (ChampDate champ : kChampsDate)
        champDate(champ)->installEventFilter(filtre);
    for (QWidget *w : QList<QWidget *>{BXC_TypFact, BXC_TypTrav, CTX_AFF_LieuN, CTX_AFF_LieuR,
                                       CTX_AFF_MONTANT, CTX_Alerte})
        w->installEventFilter(filtre);
    connect(CTX_AFF_TypFact, &QLineEdit::textChanged, this, &FAFF::CTX_AFF_TypFact_Change);
    connect(CTX_AFF_TYPTRAV, &QLineEdit::textChanged, this, [this] {
        reference::Select_Combo(BXC_TypTrav, CTX_AFF_TYPTRAV->text(), core::ctx().Tab_TTYP_Code);
    });
}

void FAFF::Cmd_OptFac_Click()
{
    FRM_OPTFAC->setVisible(!FRM_OPTFAC->isVisible());
    if (FRM_OPTFAC->isVisible()) {
        FRM_OPTFAC->raise();
        ui::Donner_Focus(CTX_AFF_Vetuste);
    }
}

void FAFF::Cmd_Close_OptFact_Click()
{
    FRM_OPTFAC->hide();
    ui::Donner_Focus(BXC_TypFact);
}

// --- Entry checks

SaisieAffaire FAFF::saisieAffaire() const
{
    SaisieAffaire s;
    s.quantite = CTX_TAFF_QTE->text();
    s.typFact = CTX_AFF_TypFact->text();
    s.selectionTypFact = BXC_TypFact->currentIndex();
    s.condPaie = CTX_AFF_CondPaie->text();
    s.selectionCondPaie = BXC_CondPaie->currentIndex();
    s.etat = CTX_AFF_Etat->text();
    s.selectionEtat = BXC_EtatAff->currentIndex();
    s.codCli = CTX_TAFF_CodCli->text();
    s.clientInconnu =
        enAjout() && !s.codCli.isEmpty() && !priseClient(*core::ctx().Db_Appli, s.codCli, false).trouve;
    s.lieuN = CTX_AFF_LieuN->text();
    s.lieuR = CTX_AFF_LieuR->text();
    s.natVeh = CTX_AFF_NatVeh->text();
    s.site = DBC_SITE->currentText();
    s.siteVisible = !DBC_SITE->isHidden();
    s.immatr = CTX_AFF_Immatr->text();
    s.unites = lignesUnites();
    s.libOpe = CTX_AFF_LibOpe->text();
    s.detailOpe = CTX_AFF_DetailOpe->text();
    s.detailOpeComm = CTX_AFF_DetailOpeComm->text();
    s.datLivrSouh = CTX_AFF_DatLivrSouh->text();
    s.tmpsPrev = CTX_AFF_TmpsPrev->text();
    s.datLivrPrev = CTX_AFF_DatLivrPrev->text();
    s.datDepot = CTX_Aff_DatDepot->text();
    s.stat1 = DBC_Stat1->currentText();
    s.stat2 = DBC_Stat2->currentText();
    s.stat3 = DBC_Stat3->currentText();
    return s;
}

QList<LigneUnite> FAFF::lignesUnites() const
{
    QList<LigneUnite> unites;
    // A job of one unit keeps its unit in the record's own fields.
    if (FRM_Detail->isHidden())
        return unites;
    for (int row = 1; row <= DBG_Detail->maxRows(); ++row) {
        if (!DBG_Detail->rowHasData(row))
            continue;
        LigneUnite u;
        u.numero = DBG_Detail->cellText(row, Col_Detail[1]);
        u.identification = DBG_Detail->cellText(row, Col_Detail[2]);
        u.dateDepot = DBG_Detail->cellText(row, Col_Detail[4]);
        u.dateLivraison = DBG_Detail->cellText(row, Col_Detail[5]);
        u.masquee = DBG_Detail->rowHidden(row);
        unites.append(u);
    }
    return unites;
}

namespace {
// The label in front of a control on its row of the record's grid.
QString etiquetteDevant(const QWidget *controle)
{
    const QWidget *parent = controle ? controle->parentWidget() : nullptr;
    auto *grille = parent ? qobject_cast<QGridLayout *>(parent->layout()) : nullptr;
    const int index = grille ? grille->indexOf(controle) : -1;
    if (index < 0)
        return {};
    int row = 0, col = 0, rows = 1, cols = 1;
    grille->getItemPosition(index, &row, &col, &rows, &cols);
    for (int c = col - 1; c >= 0; --c) {
        QLayoutItem *item = grille->itemAtPosition(row, c);
        if (auto *label = item ? qobject_cast<QLabel *>(item->widget()) : nullptr)
            return label->text();
    }
    return {};
}
} // namespace

QString FAFF::nomChamp(const QWidget *controle) const
{
    // Where one label heads two fields, the field's own name.
    if (controle == CTX_AFF_DatLivrSouh)
        return TRAD(QStringLiteral("Livraison souhaitée"));
    if (controle == CTX_AFF_DatLivrPrev)
        return TRAD(QStringLiteral("Livraison prévue"));
    if (controle == CTX_AFF_TmpsPrev)
        return TRAD(QStringLiteral("Temps prévu"));
    if (controle == CTX_AFF_DetailOpe)
        return SST_DetailOpe->tabCaption(0) + QStringLiteral(" / ") + SST_DetailOpe->tabCaption(1);
    const std::pair<const QWidget *, QLabel *> etiquettes[] = {
        {CTX_AFF_NatVeh, CTL_NatVeh}, {CTX_AFF_Immatr, CTL_Immatr}, {DBC_Stat1, CTL_Stat1},
        {DBC_Stat2, CTL_Stat2},       {DBC_Stat3, CTL_Stat3},       {DBC_SITE, CTL_Site}};
    for (const auto &[champ, etiquette] : etiquettes)
        if (controle == champ)
            return etiquette->text();
    return etiquetteDevant(controle);
}

bool FAFF::CONTROL_SAISIE()
{
    try {
        // The checks read the combos' choices.
        m_combosCodes->remplirSiBesoin();
        SaisieAffaire s = saisieAffaire();
        std::optional<RefusSaisie> refus = jobs::CONTROL_SAISIE(s, parametresSaisie());
        // What the checks wrote is shown, whatever their outcome.
        const auto remettre = [](QLineEdit *champ, const QString &valeur) {
            if (champ->text() != valeur)
                champ->setText(valeur);
        };
        remettre(CTX_AFF_TypFact, s.typFact);
        remettre(CTX_AFF_CondPaie, s.condPaie);
        remettre(CTX_AFF_Etat, s.etat);
        remettre(CTX_AFF_Immatr, s.immatr);
        remettre(CTX_AFF_DatLivrPrev, s.datLivrPrev);
        remettre(CTX_Aff_DatDepot, s.datDepot);
        remettre(CTX_AFF_TmpsPrev, s.tmpsPrev);
        if (!refus)
            return true;
        QWidget *controle = refus->controle.isEmpty() ? nullptr : findChild<QWidget *>(refus->controle);
        // A mandatory field is named as the user sees it.
        if (refus->message == TRAD(QStringLiteral("Saisie obligatoire"))) {
            const QString nom = refus->forme == RefusSaisie::Forme::Cellule
                                    ? DBG_Detail->headerText(Col_Detail[refus->colonne])
                                    : nomChamp(controle);
            if (!nom.trimmed().isEmpty())
                refus->message += QStringLiteral(" : ") + nom.trimmed();
        }
        switch (refus->forme) {
        case RefusSaisie::Forme::Alerte:
            ui::Donner_Focus(controle);
            forms::beep();
            ui::Alerte_Champ(controle, refus->message);
            break;
        case RefusSaisie::Forme::Message:
            forms::messageBox(refus->message);
            if (controle)
                ui::Donner_Focus(controle);
            break;
        case RefusSaisie::Forme::Cellule: {
            forms::beep();
            ui::Donner_Focus(DBG_Detail);
            // The refused unit's grid row: the rows the checks read are those holding data.
            int vue = 0;
            for (int row = 1; row <= DBG_Detail->maxRows(); ++row)
                if (DBG_Detail->rowHasData(row) && vue++ == refus->ligne) {
                    DBG_Detail->setActiveCell(row, Col_Detail[refus->colonne]);
                    break;
                }
            forms::messageBox(refus->message);
            break;
        }
        }
        return false;
    } catch (const std::exception &) {
        core::showTrap(core::trapText(QStringLiteral("Fonction CONTROL_SAISIE"), core::currentErrorInfo()));
        return false;
    }
}

// --- Save

bool FAFF::Cmd_Update_Click()
{
    if (Enreg_En_Cours || !Cmd_Update->isEnabled())
        return false;
    Enreg_En_Cours = true;
    bool enregistree = false;
    try {
        // The statistics written with the job are the combos' codes: they hold their rows.
        lireStats();
        if (CTX_TAFF_QTE->text().isEmpty())
            CTX_TAFF_QTE->setText(QStringLiteral("1"));
        // A quote amount never entered is 0, as the field writes when it is left empty.
        if (CTX_AFF_MONTANT->text().trimmed().isEmpty())
            CTX_AFF_MONTANT->setText(sortieMontant(CTX_AFF_MONTANT->text()));
        if (!CONTROL_SAISIE()) {
            Enreg_En_Cours = false;
            return false;
        }
        if (Etat_Initial == QLatin1String("F") && CTX_AFF_Etat->dataChanged() && !Garde_Facturee()) {
            Enreg_En_Cours = false;
            return false;
        }
        DBC_Contact->setDataChanged(false);
        const FinEnregistrement fin = enregistrer();
        enregistree = fin == FinEnregistrement::Enregistree;
        setWindowTitle(Titre_Fenetre + (Mode_Ajout ? QStringLiteral("  (Création)") : QString()));
        Focus_Onglet(SST_Onglet->tab());
        // A quote's import moved with the save; one left pending waits for the next save.
        // An entry left pending is not read again over what the user typed.
        if (fin != FinEnregistrement::EnAttente)
            INIT_DETAIL_FICHE();
        if (enregistree)
            ui::Donner_Focus(BXC_EtatAff);
    } catch (const std::exception &) {
        piege("cmd_update_click");
    }
    Enreg_En_Cours = false;
    return enregistree;
}

void FAFF::ecrireAffaire(db::Database &appli, const QString &numero, bool nouvelle, const QDate &jour)
{
    auto rs = appli.openRecordset(QStringLiteral("SELECT * FROM TAFF WHERE TAFF_Numaff = ?"), {numero});
    if (nouvelle) {
        rs->addNew();
    } else {
        if (rs->eof())
            throw db::DbError(db::ErrNoCurrentRecord,
                              TRAD(QStringLiteral("L'affaire %1 n'existe plus.")).arg(numero));
        rs->edit();
    }
    // The changed bound fields, as the record control would write them; the dates emptied give
    // Null, the statistic codes 2 and 3 are written whatever their mark.
    for (forms::BoundField *champ : DBD_AFF->boundFields()) {
        const QString nom = champ->dataField();
        if (nom.isEmpty() || !champ->writesBack())
            continue;
        const bool stat = champ == DBC_Stat2 || champ == DBC_Stat3;
        if (!champ->dataChanged() && !stat)
            continue;
        const int index = rs->fieldIndex(nom);
        if (index < 0)
            continue;
        rs->setValue(index, champ->fieldValue(rs->fieldType(index)));
    }
    rs->setValue(QStringLiteral("TAFF_Numaff"), numero);
    if (nouvelle)
        rs->setValue(QStringLiteral("TAFF_DatCrea"), QDateTime(jour, QTime(0, 0)));
    rs->setValue(QStringLiteral("TAFF_DatMaj"), QDateTime(jour, QTime(0, 0)));
    for (forms::DateField *d : {CTX_AFF_DatSortieEff, CTX_AFF_DatDepotPrev, CTX_Aff_DatDepot})
        if (d->dataChanged() && d->text().trimmed().isEmpty())
            rs->setValue(d->dataField(), valeurDate(QString()));
    rs->update();
}

namespace {
// The forecast time a quote's labour gives the job, written with the job in the save's
// transaction, so that the saved job holds what it shows.
void ecrireTempsDevis(db::Database &appli, const QString &numero, std::optional<double> heures)
{
    if (heures)
        appli.execute(QStringLiteral("UPDATE TAFF SET TAFF_TmpsPrev = ? WHERE TAFF_Numaff = ?"),
                      {*heures, numero});
}
} // namespace

FAFF::FinEnregistrement FAFF::enregistrer()
{
    core::Context &c = core::ctx();
    const QDate jour = QDate::currentDate();
    bool historique = false;
    try {
        if (!core::Ecriture_Autorisee(this))
            return FinEnregistrement::EnAttente;
        if (Mode_Ajout) {
            // The commercial detail is never stored empty.
            if (CTX_AFF_DetailOpeComm->text().isEmpty())
                CTX_AFF_DetailOpeComm->setText(QStringLiteral(" "));
        } else {
            // The questions come before the transaction, so that no lock waits for an answer. A
            // refusal of the state step has cancelled the entry or left it pending itself.
            if (!Etape_Etat_Enregistrement(&historique))
                return ui::Saisie_En_Cours(this) ? FinEnregistrement::EnAttente : FinEnregistrement::Annulee;
            if (!DBC_SITE->isHidden() && DBC_SITE->dataChanged() &&
                forms::messageBox(QStringLiteral("Le site de l'affaire a été modifié !!"),
                                  QMessageBox::Ok | QMessageBox::Cancel,
                                  QMessageBox::Question) != QMessageBox::Ok)
                DBC_SITE->setDataChanged(false);
        }
    } catch (const std::exception &) {
        piege("enregistrer");
        return FinEnregistrement::EnAttente;
    }

    QString numero = CTX_AFF_Numaff->text();
    // An imported quote moves into the job in the save's transaction: its question first.
    jobs::FRM_DEVIS *devis = Devis_Importe ? qobject_cast<jobs::FRM_DEVIS *>(FRM_DEVIS) : nullptr;
    std::optional<jobs::FRM_DEVIS::Import> import;
    std::optional<double> heuresDevis;
    try {
        if (devis)
            import = devis->preparerImport(Mode_Ajout ? QString() : numero);
    } catch (const std::exception &) {
        piege("enregistrer");
        return FinEnregistrement::EnAttente;
    }
    IssueEnregistrement issue = IssueEnregistrement::ErreurEcriture;
    try {
        PlanningAttache pa(*c.Db_Appli, c.Rep_Planning.isEmpty() ? nullptr : c.Db_Planning.get());
        const bool sortieModifiee = CTX_AFF_DatSortieEff->dataChanged();
        const bool sortieRemplie = !CTX_AFF_DatSortieEff->text().trimmed().isEmpty();
        if (Mode_Ajout) {
            // The number, the job row, its units and the quote's links: one transaction that a
            // Retry runs again whole with a fresh counter.
            const ResultatEnregistrement r =
                Enregistrer_Nouvelle_Affaire(*c.Db_Appli, jour, c.ParamG_NumMinAffSTD, [&](const QString &n) {
                    ecrireAffaire(*c.Db_Appli, n, true, jour);
                    Enregistrer_Unites(n);
                    if (import)
                        heuresDevis = devis->ecrireImport(*import, n);
                    ecrireTempsDevis(*c.Db_Appli, n, heuresDevis);
                });
            issue = r.issue;
            if (issue == IssueEnregistrement::Enregistree) {
                numero = r.numero;
                // The quote's document links live in the document base, outside the save's
                // transaction: they take the number once the job holds it.
                Maj_Lien_Doc_Devis(numero);
            }
        } else {
            issue = Enregistrer_Affaire(*c.Db_Appli, [&] {
                if (historique)
                    ajouterHistoriqueEtat(*c.Db_Appli, numero, CTX_AFF_Etat->text(), jour);
                ecrireAffaire(*c.Db_Appli, numero, false, jour);
                Enregistrer_Unites(numero);
                if (sortieModifiee && pa.present())
                    Cloture_Heures(*c.Db_Appli, pa.prefixe(), numero, sortieRemplie);
                if (import)
                    heuresDevis = devis->ecrireImport(*import, numero);
                ecrireTempsDevis(*c.Db_Appli, numero, heuresDevis);
            });
        }
    } catch (const std::exception &) {
        piege("enregistrer");
        return finEnregistrement(false, FinEnregistrement::EnAttente);
    }

    switch (issue) {
    case IssueEnregistrement::Enregistree:
        break;
    case IssueEnregistrement::SequenceAbsente:
        CTX_AFF_Numaff->setText(QString());
        return finEnregistrement(true, FinEnregistrement::Annulee);
    case IssueEnregistrement::Annulee:
    case IssueEnregistrement::DepassementTranche:
    case IssueEnregistrement::ErreurSequence:
        return finEnregistrement(true, FinEnregistrement::Annulee);
    case IssueEnregistrement::ErreurEcriture:
        return finEnregistrement(false, FinEnregistrement::EnAttente);
    }

    // Committed: the stored job shown again with its units, then what runs after the commit.
    try {
        Mode_Ajout = false;
        DBD_AFF->cancelUpdate();
        DBG_Detail->setChangeMade(false);
        DBD_AFF->refresh();
        positionnerSurNumero(numero);
        DBD_DETAIL->setRecordSource(DBD_DETAIL->recordSource(), {numero});
        DBG_Detail->reload();
        DBG_Detail->setChangeMade(false);
        setWindowTitle(Titre_Fenetre);
    } catch (const std::exception &) {
        piege("enregistrer");
    }
    if (import) {
        Devis_Importe = false;
        // The hours are stored with the job already and shown by its re-read.
        devis->finirImport(*import, numero, std::nullopt);
    }
    Cmd_DetPiece->show();
    Cmd_DetMDO->show();
    Etat_Initial = CTX_AFF_Etat->text();
    return finEnregistrement(false, FinEnregistrement::Enregistree);
}

FAFF::FinEnregistrement FAFF::finEnregistrement(bool annuler, FinEnregistrement fin)
{
    if (annuler) {
        Cmd_Annul_Click();
        Mode_Ajout = false;
        Etat_Initial = CTX_AFF_Etat->text();
    }
    try {
        Enregistrer_TVEH();
    } catch (const std::exception &) {
        piege("enregistrer");
    }
    return fin;
}

// --- Date fields

void FAFF::Champ_Date_KeyDown(ChampDate champ, int *keyCode)
{
    if (*keyCode != forms::KeyF4)
        return;
    *keyCode = 0;
    forms::DateField *d = champDate(champ);
    if (!calendrierOuvrable(d->isVisible(), d->isReadOnly() || !d->isEnabled()))
        return;
    core::ctx().Calendrier_Actif = true;
    ui::Appel_Calendrier(d);
}

void FAFF::Cmd_Cal_Click(ChampDate champ)
{
    forms::DateField *d = champDate(champ);
    if (!calendrierOuvrable(d->isVisible(), d->isReadOnly() || !d->isEnabled()))
        return;
    ui::Donner_Focus(d);
    QCoreApplication::processEvents();
    int key = forms::KeyF4;
    Champ_Date_KeyDown(champ, &key);
}

void FAFF::Champ_Date_LostFocus(ChampDate champ)
{
    core::Context &c = core::ctx();
    forms::DateField *d = champDate(champ);
    ContexteDate contexte;
    contexte.datLivrPrev = CTX_AFF_DatLivrPrev->text();
    contexte.datDepotPrev = CTX_AFF_DatDepotPrev->text();
    contexte.datDepot = CTX_Aff_DatDepot->text();
    contexte.numAff = CTX_AFF_Numaff->text();
    contexte.typFact = CTX_AFF_TypFact->text();
    contexte.planningPresent = !c.Rep_Planning.isEmpty();
    const SortieDate s = sortieChampDate(champ, d->text(), d->dataChanged(), c.Calendrier_Actif, contexte);
    if (!s.teste)
        return;
    if (d->text() != s.texte)
        d->setText(s.texte);
    if (s.datLivrPrev && CTX_AFF_DatLivrPrev->text() != *s.datLivrPrev)
        CTX_AFF_DatLivrPrev->setText(*s.datLivrPrev);
    if (s.etatFacture) {
        CTX_AFF_Etat->setText(QStringLiteral("F"));
        CTX_NumFact->setText(QStringLiteral("*********"));
    }
    if (s.bip)
        forms::beep();
    if (!s.message.isEmpty())
        forms::messageBox(s.message);
    if (s.focusRetour)
        ui::Donner_Focus(d);
    if (s.decalerPlanning)
        err_decal_plan(CTX_AFF_Numaff->text(), s.date);
}

// --- Invoicing mode, type of work, new build or repair, amount

void FAFF::BXC_TypFact_LostFocus()
{
    const QString code = codeSelectionne(core::ctx().Tab_NatureAff_Code, BXC_TypFact->currentIndex());
    if (CTX_AFF_TypFact->text() != code)
        CTX_AFF_TypFact->setText(code);
}

void FAFF::CTX_AFF_TypFact_Change()
{
    const QString code = CTX_AFF_TypFact->text();
    if (!code.isEmpty())
        reference::Select_Combo(BXC_TypFact, code, core::ctx().Tab_NatureAff_Code);
    const EffetModeFacturation e = effetModeFacturation(code);
    Cmd_OptFac->setVisible(e.optFacVisible);
    if (e.decocherPriseEnCharge && CHK_AFF_PEC->isChecked())
        CHK_AFF_PEC->setChecked(false);
}

void FAFF::BXC_TypTrav_LostFocus()
{
    const QString code = codeSelectionne(core::ctx().Tab_TTYP_Code, BXC_TypTrav->currentIndex());
    if (CTX_AFF_TYPTRAV->text() != code)
        CTX_AFF_TYPTRAV->setText(code);
}

void FAFF::appliquerNeufReparation(const EffetNeufReparation &e)
{
    if (e.bip)
        forms::beep();
    if (e.viderNeuf)
        CTX_AFF_LieuN->clear();
    if (e.viderReparation)
        CTX_AFF_LieuR->clear();
    if (e.quantite && CTX_TAFF_QTE->text() != *e.quantite)
        CTX_TAFF_QTE->setText(*e.quantite);
    if (e.quantiteActive) {
        CTX_TAFF_QTE->setEnabled(*e.quantiteActive);
        forms::setBackColor(CTX_TAFF_QTE, *e.quantiteActive ? forms::backColor(CTX_AFF_NatVeh)
                                                            : forms::backColor(FRM1_Fiche));
    }
}

void FAFF::CTX_AFF_LieuN_LostFocus()
{
    appliquerNeufReparation(sortieLieuN(CTX_AFF_LieuN->text()));
}

void FAFF::CTX_AFF_LieuR_LostFocus()
{
    appliquerNeufReparation(sortieLieuR(CTX_AFF_LieuR->text()));
}

void FAFF::CTX_AFF_MONTANT_LostFocus()
{
    const QString texte = sortieMontant(CTX_AFF_MONTANT->text());
    if (texte != CTX_AFF_MONTANT->text())
        CTX_AFF_MONTANT->setText(texte);
}

// --- Alert panel

void FAFF::CTX_Alerte_KeyDown(int *keyCode)
{
    if (*keyCode != forms::KeyEscape)
        return;
    *keyCode = 0;
    ui::Donner_Focus(CTX_AFF_NumCmde);
}

void FAFF::CTX_Alerte_LostFocus()
{
    Frm_Alerte->hide();
    Frm_Alerte->lower();
    CTX_Alerte->clear();
}

} // namespace jobs
