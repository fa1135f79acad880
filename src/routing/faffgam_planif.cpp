// The workshop load planning panel of the routing window: opening a planning against the free
// hours of the sections, the day markers, the spreading, the totals and colours, recording,
// clearing, closing, and viewing a recorded planning.
#include "routing/faffgam.h"

#include "core/context.h"
#include "core/errors.h"
#include "core/rights.h"
#include "core/trad.h"
#include "db/database.h"
#include "forms/boundgrid.h"
#include "forms/boundwidgets.h"
#include "forms/containers.h"
#include "forms/keys.h"
#include "forms/messages.h"
#include "forms/values.h"
#include "forms/widgets.h"
#include "jobs/faffregles.h"
#include "reference/calendrier.h"
#include "routing/gamme.h"
#include "ui/valuehelpers.h"
#include "routing/planification.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

namespace routing {

using core::TRAD;

namespace {

const QColor kBlanc(255, 255, 255);
const QColor kNoir(0, 0, 0);
const QColor kRouge(255, 0, 0);
const QColor kBleu(0, 0, 255);
const QString kMarque = QStringLiteral("*");

QString texteJour(const QDate &d)
{
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

QDate lireJour(const QString &texte)
{
    return QDate::fromString(texte.trimmed(), QStringLiteral("dd/MM/yyyy"));
}

// A failure of the panel: its description in a message box.
void montrerErreur()
{
    forms::messageBox(core::currentErrorInfo().description);
}

} // namespace

void FAFFGAM::construirePlanif()
{
    FRM_Planif = forms::named<forms::PictureBox>(this, QStringLiteral("FRM_Planif"));
    auto *v = new QVBoxLayout(FRM_Planif);
    DBG_Planif = forms::named<forms::SpreadGrid>(FRM_Planif, QStringLiteral("DBG_Planif"));
    DBG_Planif->setMaxCols(PL_NB_COLONNES);
    DBG_Planif->setMaxRows(0);
    DBG_Planif->setHeaderText(PL_DATE, QStringLiteral("Date"));
    DBG_Planif->setHeaderText(PL_SECTION, QStringLiteral("Section"));
    DBG_Planif->setHeaderText(PL_DISPO, QStringLiteral("H dispo"));
    DBG_Planif->setHeaderText(PL_AFFECTE, QStringLiteral("Affecté"));
    const double max = 99999999.99;
    for (int c : {PL_DISPO, PL_AFFECTE}) {
        DBG_Planif->setColumnCellType(c, forms::CellType::Float);
        DBG_Planif->setColumnNumber(c, 2, -max, max);
    }
    for (int c : {PL_DATE, PL_SECTION, PL_DISPO})
        DBG_Planif->setColumnLocked(c, true);
    // The row headings are where a day is clicked and its marker shown: empty until then, they
    // keep the width of a three-digit row number, so that there is something to click.
    QHeaderView *jours = DBG_Planif->view()->verticalHeader();
    jours->setMinimumWidth(jours->fontMetrics().horizontalAdvance(QStringLiteral("000")) +
                           2 * jours->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, jours));
    v->addWidget(DBG_Planif, 1);

    CTL_Planif = new QLabel(FRM_Planif);
    CTL_Planif->setObjectName(QStringLiteral("CTL_Planif"));
    v->addWidget(CTL_Planif);
    auto *dates = new QHBoxLayout;
    CTL_datdeb = new QLabel(QStringLiteral("Fabrication du"), FRM_Planif);
    CTL_datfin = new QLabel(QStringLiteral("au"), FRM_Planif);
    CTX_DATDEB = forms::named<forms::TextBox>(FRM_Planif, QStringLiteral("CTX_DATDEB"));
    CTX_DATFIN = forms::named<forms::TextBox>(FRM_Planif, QStringLiteral("CTX_DATFIN"));
    CTX_TotAffect = forms::named<forms::TextBox>(FRM_Planif, QStringLiteral("CTX_TotAffect"));
    for (forms::TextBox *t : {CTX_DATDEB, CTX_DATFIN, CTX_TotAffect}) {
        t->setReadOnly(true);
        t->setFocusPolicy(Qt::NoFocus);
    }
    dates->addWidget(CTL_datdeb);
    dates->addWidget(CTX_DATDEB);
    dates->addWidget(CTL_datfin);
    dates->addWidget(CTX_DATFIN);
    dates->addWidget(new QLabel(QStringLiteral("Heures affectées"), FRM_Planif));
    dates->addWidget(CTX_TotAffect);
    v->addLayout(dates);
    auto *boutons = new QHBoxLayout;
    Cmd_LancerPlanif = forms::namedButton(FRM_Planif, "Cmd_LancerPlanif", QStringLiteral("&Echelonner"),
                                          QStringLiteral("Effectuer l'affectation (échelonnement)"));
    Cmd_OKPlanif = forms::namedButton(FRM_Planif, "Cmd_OKPlanif", QStringLiteral("&Enreg."),
                                      QStringLiteral("Enregistrer l'affectation"));
    Cmd_RAZPlanif = forms::namedButton(FRM_Planif, "Cmd_RAZPlanif", QStringLiteral("A&nnuler"),
                                       QStringLiteral("Annuler l'affectation"));
    Cmd_AnnulPlanif = forms::namedButton(FRM_Planif, "Cmd_AnnulPlanif", QStringLiteral("&Fermer"),
                                         QStringLiteral("Fermer la fenêtre"));
    for (QPushButton *b : {Cmd_LancerPlanif, Cmd_OKPlanif, Cmd_RAZPlanif, Cmd_AnnulPlanif})
        boutons->addWidget(b);
    v->addLayout(boutons);
    FRM_Planif->setVisible(false);

    connect(Cmd_Planifier, &QPushButton::clicked, this, &FAFFGAM::Cmd_Planifier_Click);
    connect(Cmd_VoirPlanif, &QPushButton::clicked, this, &FAFFGAM::Cmd_VoirPlanif_Click);
    connect(Cmd_LancerPlanif, &QPushButton::clicked, this, &FAFFGAM::Cmd_LancerPlanif_Click);
    connect(Cmd_OKPlanif, &QPushButton::clicked, this, &FAFFGAM::Cmd_OKPlanif_Click);
    connect(Cmd_RAZPlanif, &QPushButton::clicked, this, &FAFFGAM::Cmd_RAZPlanif_Click);
    connect(Cmd_AnnulPlanif, &QPushButton::clicked, this, &FAFFGAM::Cmd_AnnulPlanif_Click);
    connect(DBG_Planif, &forms::GridBase::cellClicked, this, &FAFFGAM::DBG_Planif_Click);
    connect(DBG_Planif, &forms::SpreadGrid::change, this, &FAFFGAM::DBG_Planif_Change);
    connect(DBG_Planif, &forms::SpreadGrid::leaveCell, this, &FAFFGAM::DBG_Planif_LeaveCell);
}

// --- Opening

void FAFFGAM::Cmd_Planifier_Click()
{
    forms::WaitCursor sablier;
    m_vue = 0;
    if (DBG_GAM->changeMade()) {
        forms::messageBox(TRAD(QStringLiteral("Enregistrer ou annuler d'abord votre saisie")));
        return;
    }
    QList<LignePlanifGamme> gamme;
    for (int r = 1; r <= DBG_GAM->maxRows(); ++r)
        if (!DBG_GAM->rowRemoved(r))
            gamme.append({cell(r, COL_SECTION).trimmed(), DBG_GAM->cellValue(r, COL_HEURES).toDouble(),
                          !cell(r, COL_STT).trimmed().isEmpty()});
    if (gamme.isEmpty()) {
        DBG_GAM->setFocus();
        return;
    }
    if (!planning())
        return;
    // Nothing recorded goes before the new planning is recorded, which replaces it.
    if ((!DebFab().isNull() || !FinFab().isNull()) &&
        forms::messageBox(TRAD(QStringLiteral("Des éléments de planification ont déjà été enregistrés. Ils seront "
                                              "remplacés par la nouvelle planification quand elle sera enregistrée.")),
                          QMessageBox::Ok | QMessageBox::Cancel) != QMessageBox::Ok)
        return;
    try {
        db::Database &p = *core::ctx().Db_Planning;
        Calcul_Total();
        if (ecritureAutorisee())
            reference::Init_Calendrier_Travail();
        const QList<JourOuvre> jours = joursOuvres(p, QDate::currentDate());
        if (jours.isEmpty()) {
            forms::messageBox(TRAD(QStringLiteral("Le calendrier n'a pas été défini ou est incomplet.")));
            return;
        }
        m_gammePlanif = gamme;
        m_planif = lignesPlanif(jours, gamme, sectionsPlanif(p),
                                chargeOuverte(p, jours.first().date, jours.last().date, m_numAff));
        remplirPlanif();
    } catch (const std::exception &) {
        montrerErreur();
        return;
    }
    CTL_Planif->setVisible(false);
    for (QWidget *w : std::initializer_list<QWidget *>{CTL_datdeb, CTL_datfin, CTX_DATDEB, CTX_DATFIN, Cmd_OKPlanif,
                                                        Cmd_RAZPlanif, Cmd_LancerPlanif})
        w->setVisible(true);
    Cmd_OKPlanif->setEnabled(ecritureAutorisee());
    DBG_Planif->setColHidden(PL_DISPO, false);
    DBG_Planif->setColumnLocked(PL_AFFECTE, false);
    CTX_DATDEB->clear();
    CTX_DATFIN->clear();
    CTX_TotAffect->clear();
    FRM_Planif->setWindowTitle(m_qteFab == 1 ? QStringLiteral("Planification")
                                             : QStringLiteral("Planification (qté fabriquée %1)").arg(m_qteFab));
    montrer(FRM_Planif, DBG_Planif);
    Pic_Boutons_3->setVisible(false);
    if (DBG_Planif->maxRows() >= 1)
        DBG_Planif->setActiveCell(1, PL_AFFECTE);
    for (int r = 1; r <= DBG_GAM->maxRows(); ++r)
        DBG_GAM->setCellValue(r, COL_AFFECTE, 0.0);
    DBG_GAM->setColHidden(COL_AFFECTE, false);
    affiche_consigne();
}

void remplirGrillePlanif(forms::SpreadGrid *grid, const QList<LignePlanif> &lignes)
{
    grid->setRedraw(false);
    grid->setMaxRows(0);
    grid->setMaxRows(int(lignes.size()));
    for (int i = 0; i < lignes.size(); ++i) {
        const LignePlanif &l = lignes.at(i);
        const int r = i + 1;
        grid->setCellText(r, 0, QString());
        if (l.premier)
            grid->setCellText(r, PL_DATE, texteJour(l.date));
        grid->setCellText(r, PL_SECTION, l.texteSection);
        grid->setCellValue(r, PL_DISPO, l.dispo);
        grid->setCellValue(r, PL_AFFECTE, l.affecte);
        colorerAffecte(grid, r);
    }
    grid->setRedraw(true);
}

void FAFFGAM::remplirPlanif()
{
    remplirGrillePlanif(DBG_Planif, m_planif);
}

// --- Colours and totals

void colorerAffecte(forms::SpreadGrid *grid, int row)
{
    const double v = grid->cellValue(row, PL_AFFECTE).toDouble();
    if (v == 0) {
        grid->setCellBackColor(row, PL_AFFECTE, kBlanc);
        grid->setCellForeColor(row, PL_AFFECTE, kBlanc);
    } else if (v > grid->cellValue(row, PL_DISPO).toDouble()) {
        grid->setCellBackColor(row, PL_AFFECTE, kRouge);
        grid->setCellForeColor(row, PL_AFFECTE, kBlanc);
    } else {
        grid->setCellBackColor(row, PL_AFFECTE, kBlanc);
        grid->setCellForeColor(row, PL_AFFECTE, kNoir);
    }
}

void FAFFGAM::colorer(int row)
{
    colorerAffecte(DBG_Planif, row);
}

void FAFFGAM::effacerAffecte(int row)
{
    DBG_Planif->setCellValue(row, PL_AFFECTE, 0.0);
    DBG_Planif->setCellBackColor(row, PL_AFFECTE, kBlanc);
    DBG_Planif->setCellForeColor(row, PL_AFFECTE, kBlanc);
}

void FAFFGAM::DBG_Planif_Change(int, int col)
{
    if (col == PL_AFFECTE || DBG_Planif->activeCol() == PL_AFFECTE)
        calcul_affecte();
}

void FAFFGAM::DBG_Planif_LeaveCell(int row, int col, int newRow, int newCol, bool *)
{
    const bool autre = newRow != row || newCol != col;
    if (newCol == PL_AFFECTE && newRow >= 1 && autre)
        DBG_Planif->setCellForeColor(newRow, PL_AFFECTE, kNoir);
    if (col == PL_AFFECTE && row >= 1 && row <= DBG_Planif->maxRows() && autre)
        colorer(row);
}

void FAFFGAM::calcul_affecte()
{
    QHash<QString, double> parSection;
    double total = 0;
    for (int r = 1; r <= DBG_Planif->maxRows() && r <= m_planif.size(); ++r) {
        const double v = DBG_Planif->cellValue(r, PL_AFFECTE).toDouble();
        total += v;
        parSection[m_planif.at(r - 1).section.trimmed().toCaseFolded()] += v;
    }
    CTX_TotAffect->setText(ui::Format_Montant(total));
    for (int r = 1; r <= DBG_GAM->maxRows(); ++r) {
        const double s = total != 0 ? parSection.value(cell(r, COL_SECTION).trimmed().toCaseFolded()) : 0.0;
        if (s != 0)
            DBG_GAM->setCellValue(r, COL_AFFECTE, s);
        else
            DBG_GAM->clearCell(r, COL_AFFECTE);
    }
}

// --- Day markers

QList<QDate> FAFFGAM::datesPlanif() const
{
    QList<QDate> dates;
    dates.reserve(DBG_Planif->maxRows());
    for (int r = 1; r <= DBG_Planif->maxRows(); ++r)
        dates.append(lireJour(DBG_Planif->cellText(r, PL_DATE)));
    return dates;
}

void FAFFGAM::affiche_consigne()
{
    CTL_Planif->setText(consigne(lireJour(CTX_DATDEB->text()), lireJour(CTX_DATFIN->text())));
    CTL_Planif->setVisible(!CTL_Planif->text().isEmpty());
}

void FAFFGAM::DBG_Planif_Click(int row, int col)
{
    if (m_vue == 1 || col != 0 || row < 1 || row > DBG_Planif->maxRows())
        return;
    Marqueurs m;
    for (int r = 1; r <= DBG_Planif->maxRows() && m.lignes.size() < 2; ++r)
        if (DBG_Planif->cellText(r, 0) == kMarque)
            m.lignes.append(r);
    m.debut = lireJour(CTX_DATDEB->text());
    m.fin = lireJour(CTX_DATFIN->text());
    const Marqueurs n = cliquerJour(m, datesPlanif(), row);
    for (int r : m.lignes)
        if (!n.lignes.contains(r)) {
            DBG_Planif->setCellText(r, 0, QString());
            DBG_Planif->setCellForeColor(r, PL_DATE, kNoir);
        }
    for (int r : n.lignes) {
        DBG_Planif->setCellText(r, 0, kMarque);
        DBG_Planif->setCellForeColor(r, PL_DATE, kBleu);
    }
    CTX_DATDEB->setText(texteJour(n.debut));
    CTX_DATFIN->setText(texteJour(n.fin));
    affiche_consigne();
    DBG_Planif->setActiveCell(row, DBG_Planif->activeCol() >= 1 ? DBG_Planif->activeCol() : PL_AFFECTE);
}

// --- Spreading

void FAFFGAM::Cmd_LancerPlanif_Click()
{
    DBG_Planif->setFocus();
    if (CTX_DATDEB->text().isEmpty() || CTX_DATFIN->text().isEmpty())
        return;
    Cmd_OKPlanif->setEnabled(ecritureAutorisee());
    int debut = -1;
    try {
        for (int r = 1; r <= DBG_Planif->maxRows(); ++r)
            if (DBG_Planif->cellText(r, 0) == kMarque) {
                debut = r - 1;
                break;
            }
        const Etalement e = etaler(m_planif, debut, lireJour(CTX_DATFIN->text()), m_gammePlanif, m_qteFab);
        DBG_Planif->setRedraw(false);
        for (int r = 1; r <= DBG_Planif->maxRows(); ++r) {
            const double v = e.affecte.value(r - 1);
            if (r - 1 == e.derniere && e.complement != 0) {
                // The row that takes the rounding's remainder keeps the background of its share.
                DBG_Planif->setCellValue(r, PL_AFFECTE, v - e.complement);
                colorer(r);
                DBG_Planif->setCellValue(r, PL_AFFECTE, v);
                DBG_Planif->setCellForeColor(r, PL_AFFECTE, v == 0 ? DBG_Planif->cellBackColor(r, PL_AFFECTE) : kNoir);
            } else {
                DBG_Planif->setCellValue(r, PL_AFFECTE, v);
                colorer(r);
            }
        }
        DBG_Planif->setRedraw(true);
    } catch (const std::exception &) {
        DBG_Planif->setRedraw(true);
        const core::ErrInfo e = core::currentErrorInfo();
        forms::messageBox(QStringLiteral("Proc. Lancer Planif : erreur %1 : %2").arg(e.number).arg(e.description));
    }
    if (debut >= 0)
        DBG_Planif->setActiveCell(debut + 1, PL_AFFECTE);
    calcul_affecte();
    affiche_consigne();
}

// --- Recording, clearing, closing

void FAFFGAM::Cmd_OKPlanif_Click()
{
    if (!core::Ecriture_Autorisee(this))
        return;
    core::Context &c = core::ctx();
    if (!planning() || !c.Db_Appli)
        return;
    forms::commitEdits(this);
    double total = ui::Val_Decimal(CTX_NBHTOT->text());
    if (m_qteFab != 1)
        total *= m_qteFab;
    QList<LignePlanif> lignes = m_planif;
    for (int r = 1; r <= DBG_Planif->maxRows() && r <= lignes.size(); ++r)
        lignes[r - 1].affecte = DBG_Planif->cellValue(r, PL_AFFECTE).toDouble();
    const Enregistrement e =
        preparerEnregistrement(lignes, lireJour(CTX_DATDEB->text()), lireJour(CTX_DATFIN->text()), total);
    if (e.refus == Enregistrement::SansHeures) {
        forms::beep();
        DBG_Planif->setFocus();
        return;
    }
    if (e.refus == Enregistrement::TotalDifferent) {
        forms::messageBox(TRAD(QStringLiteral("Le cumul des temps affectés diffère du temps total")));
        return;
    }
    try {
        enregistrerPlanning(*c.Db_Appli, *c.Db_Planning, m_numAff, e, m_apresSuppression);
    } catch (const std::exception &) {
        // The transaction is rolled back by now: THEU and the job are as they were.
        montrerErreur();
        return;
    }
    CTX_DATDEB->setText(texteJour(e.debut));
    CTX_DATFIN->setText(texteJour(e.fin));
    CTX_DEBFAB->setText(texteJour(e.debut));
    CTX_FINFAB->setText(texteJour(e.fin));
    affiche_consigne();
    Cmd_OKPlanif->setEnabled(false);
}

void FAFFGAM::Cmd_RAZPlanif_Click()
{
    DBG_Planif->setFocus();
    DBG_Planif->setRedraw(false);
    for (int r = 1; r <= DBG_Planif->maxRows(); ++r) {
        if (DBG_Planif->cellText(r, 0) == kMarque) {
            DBG_Planif->setCellText(r, 0, QString());
            DBG_Planif->setCellForeColor(r, PL_DATE, kNoir);
        }
        effacerAffecte(r);
    }
    DBG_Planif->setRedraw(true);
    CTX_TotAffect->clear();
    Cmd_OKPlanif->setEnabled(false);
    CTX_DATDEB->clear();
    CTX_DATFIN->clear();
    calcul_affecte();
    CTX_TotAffect->clear();
    affiche_consigne();
}

void FAFFGAM::Cmd_AnnulPlanif_Click()
{
    FRM_Planif->setVisible(false);
    Pic_Boutons_3->setVisible(true);
    DBG_GAM->setFocus();
}

// --- Viewing

void FAFFGAM::Cmd_VoirPlanif_Click()
{
    m_vue = 1;
    if (!planning())
        return;
    core::Context &c = core::ctx();
    QList<HeuresPlanifiees> heures;
    try {
        heures = planningEnregistre(*c.Db_Planning, m_numAff);
    } catch (const std::exception &) {
        montrerErreur();
        return;
    }
    DBG_Planif->setMaxRows(0);
    m_planif.clear();
    CTX_DATDEB->clear();
    CTX_DATFIN->clear();
    if (heures.isEmpty()) {
        forms::messageBox(TRAD(QStringLiteral("Pas de planning pour cette affaire")));
        return;
    }
    for (int i = 0; i < heures.size(); ++i) {
        const HeuresPlanifiees &h = heures.at(i);
        LignePlanif l;
        l.date = h.date;
        l.premier = i == 0 || heures.at(i - 1).date != h.date;
        l.section = h.section;
        l.texteSection = h.section + QStringLiteral(" : ") + h.libelle;
        l.dispo = h.capa == 0 ? 0 : h.capa - h.heures;
        l.affecte = h.heures;
        m_planif.append(l);
    }
    remplirPlanif();
    for (int r = 1; r <= DBG_Planif->maxRows(); ++r) {
        DBG_Planif->setCellBackColor(r, PL_AFFECTE, kBlanc);
        DBG_Planif->setCellForeColor(r, PL_AFFECTE, kNoir);
    }
    const QDate debut = heures.first().date, fin = heures.last().date;
    CTX_DATDEB->setText(texteJour(debut));
    CTX_DATFIN->setText(texteJour(fin));
    // The job's dates follow the rows found; a read-only user only looks.
    if (ecritureAutorisee()) {
        try {
            db::Transaction t(*c.Db_Appli);
            c.Db_Appli->execute(QStringLiteral("UPDATE TAFF SET TAFF_DEBFAB = ?, TAFF_FINFAB = ? WHERE TAFF_Numaff = ?"),
                                {debut, fin, m_numAff});
            t.commit();
        } catch (const std::exception &) {
            montrerErreur();
        }
    }
    for (QWidget *w : std::initializer_list<QWidget *>{Cmd_OKPlanif, Cmd_RAZPlanif, Cmd_LancerPlanif, CTL_Planif})
        w->setVisible(false);
    DBG_Planif->setColHidden(PL_DISPO, true);
    DBG_Planif->setColumnLocked(PL_AFFECTE, true);
    montrer(FRM_Planif, DBG_Planif);
    Pic_Boutons_3->setVisible(false);
    bool obsolete = false;
    try {
        obsolete = planningObsolete(*c.Db_Appli, m_numAff);
    } catch (const std::exception &) {
        montrerErreur();
    }
    if (obsolete)
        forms::messageBox(TRAD(QStringLiteral("Ce planning est obsolète : la fabrication est terminée")));
}

} // namespace routing
