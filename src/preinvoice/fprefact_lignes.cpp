// The line grid of the pre-invoice window: its columns and locks, the loading of the stored
// lines, what each cell change, cell exit, key and click does, the stock-article line and its
// prices, the line and header totals and the code lists.
#include "preinvoice/fprefact.h"

#include "core/context.h"
#include "core/errors.h"
#include "core/trad.h"
#include "db/recordset.h"
#include "forms/boundgrid.h"
#include "forms/boundwidgets.h"
#include "forms/containers.h"
#include "forms/datagrid.h"
#include "forms/form.h"
#include "forms/keys.h"
#include "forms/messages.h"
#include "forms/multicolumncombo.h"
#include "forms/recordcontrol.h"
#include "forms/widgets.h"
#include "preinvoice/prefactures.h"
#include "reference/articles.h"
#include "reference/prix.h"
#include "reference/regles.h"
#include "stock/forfait.h"
#include "stock/ouvrestock.h"
#include "ui/focus.h"
#include "ui/valuehelpers.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace preinvoice {

namespace {
using forms::BoundGrid;
using forms::CellType;
using forms::named;

const QColor kRouge(255, 0, 0);
const QColor kBlanc(255, 255, 255);

void trap(const char *procedure)
{
    core::showTrap(core::trapText(QStringLiteral("Proc. FPREFACT/") + QString::fromLatin1(procedure),
                                  core::currentErrorInfo()));
}

// Runs `f` when the watched widget receives the focus.
class FocusHook : public QObject
{
public:
    FocusHook(QObject *parent, std::function<void()> f)
        : QObject(parent)
        , m_f(std::move(f))
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::FocusIn)
            m_f();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_f;
};

// A value of the current article that the line cannot do without.
double nonNul(const db::Recordset &article, const char *field)
{
    const QVariant v = article.value(QString::fromLatin1(field));
    if (v.isNull())
        throw core::AppError(core::ErrInvalidUseOfNull, QStringLiteral("Utilisation incorrecte de Null"));
    return v.toDouble();
}

} // namespace

FPREFACT::LotLignes::LotLignes(FPREFACT &form)
    : m_form(form)
{
    ++m_form.m_lots;
}

FPREFACT::LotLignes::~LotLignes()
{
    if (--m_form.m_lots > 0 || !m_form.m_totauxEnAttente)
        return;
    m_form.m_totauxEnAttente = false;
    try {
        m_form.calcul_totaux();
    } catch (const std::exception &) {
        trap("calcul_totaux");
    }
}

void FPREFACT::creerGrilleDetail(QWidget *fiche)
{
    DBG_Detail = named<BoundGrid>(fiche, "DBG_Detail");
    const double max = 99999999.99;
    DBG_Detail->setColumns(
        {{QStringLiteral("TFAC_DETAIL_TypLig"), QStringLiteral("Li"), CellType::Edit, 1},
         {QStringLiteral("TFAC_DETAIL_CodArt"), QStringLiteral("Produit (F4 : liste)"), CellType::Edit, 20},
         {QStringLiteral("TFAC_DETAIL_LibArt"), QStringLiteral("Libellé"), CellType::Edit, 40},
         {QStringLiteral("TFAC_DETAIL_Qte"), QStringLiteral("Qté"), CellType::Float, 0, 2},
         {QStringLiteral("TFAC_DETAIL_UNITE"), QStringLiteral("Un."), CellType::Edit, 4},
         {QStringLiteral("TFAC_DETAIL_Destocke"), QStringLiteral("STK"), CellType::CheckBox},
         {QStringLiteral("TFAC_DETAIL_PrixRevUnitHT"), QStringLiteral("PU rev."), CellType::Float, 0, 2},
         {QStringLiteral("TFAC_DETAIL_PCCoeff"), QStringLiteral("% +"), CellType::Float, 0, 2},
         {QStringLiteral("TFAC_DETAIL_PrixVenUnitHT"), QStringLiteral("PU ven."), CellType::Float, 0, 2},
         {QStringLiteral("TFAC_DETAIL_PCRemise"), QStringLiteral("Rem."), CellType::Float, 0, 2},
         {QString(), QStringLiteral("Tot. ven."), CellType::Float, 0, 2},
         {QStringLiteral("TFAC_DETAIL_CodTVA"), QStringLiteral("Tva"), CellType::Edit, 1},
         {QStringLiteral("TFAC_DETAIL_Imput"), QStringLiteral("Imput (F4)"), CellType::Edit, 6},
         {QStringLiteral("TFAC_DETAIL_NumFact"), QStringLiteral("N° Fact"), CellType::Edit, 10},
         {QStringLiteral("TFAC_DETAIL_NumLig"), QStringLiteral("NumLig"), CellType::Integer},
         {QString(), QStringLiteral("PVU1"), CellType::Float, 0, 2}});
    DBG_Detail->setColumnNumber(COL_QTE, 2, -99999999, 99999999);
    for (int col : {COL_PRIXREV, COL_PRIXVEN, COL_TOTVEN, COL_PVU1})
        DBG_Detail->setColumnNumber(col, 2, -max, max);
    DBG_Detail->setColumnNumber(COL_COEFF, 2, -99, 1000);
    DBG_Detail->setColumnNumber(COL_REMISE, 2, -99, 100);
    reference::Garder_Montant_Ligne(DBG_Detail, Colonnes_Montant);
    for (int col : {COL_STK, COL_NUMFACT, COL_NUMLIG, COL_PVU1})
        DBG_Detail->setColHidden(col, true);
    DBG_Detail->setDataSource(DBD_FAC_DETAIL);
    DBG_Detail->setBatchMode(true);
    DBG_Detail->setAddRowOnEnter(false);
    connect(DBG_Detail, &BoundGrid::rowLoaded, this, &FPREFACT::DBG_Detail_RowFetch);
    connect(DBG_Detail, &forms::SpreadGrid::change, this, &FPREFACT::DBG_Detail_Change);
    connect(DBG_Detail, &forms::SpreadGrid::leaveCell, this, &FPREFACT::DBG_Detail_LeaveCell);
    connect(DBG_Detail, &forms::GridBase::keyDown, this,
            [this](int *keyCode, Qt::KeyboardModifiers) { DBG_Detail_KeyDown(keyCode); });
    connect(DBG_Detail, &forms::GridBase::cellClicked, this, &FPREFACT::DBG_Detail_Click);
    // A refused write is the save's to report; the record control says nothing of its own.
    connect(DBG_Detail, &BoundGrid::writeRefused, this,
            [](int, BoundGrid::Refusal refusal, const QString &text) {
                core::showTrap(core::trapText(QStringLiteral("Proc. FPREFACT/enregistrer"),
                                              core::ErrInfo{int(refusal), text}));
            });
    DBG_Detail->view()->installEventFilter(new FocusHook(this, [this] { DBG_Detail_GotFocus(); }));

    CTX_TotTVA = named<forms::TextBox>(fiche, "CTX_TotTVA");
    CTX_MtTTC = named<forms::TextBox>(fiche, "CTX_MtTTC");
    for (forms::TextBox *b : {CTX_TotTVA, CTX_MtTTC})
        b->setReadOnly(true);

    // The pick-list panels float over the sheet, hidden until a cell asks for one.
    const auto panneau = [fiche](const char *name) {
        auto *p = named<forms::PictureBox>(fiche, QString::fromLatin1(name));
        new QVBoxLayout(p);
        p->hide();
        return p;
    };
    FRM1_ListeArti = panneau("FRM1_ListeArti");
    FRM1_ListeSec = panneau("FRM1_ListeSec");
    FRM1_ListeImput = panneau("FRM1_ListeImput");
    FRM1_ListeTVA = panneau("FRM1_ListeTVA");
    auto *arti = named<forms::DataGrid>(FRM1_ListeArti, "DBG_ListeArti");
    arti->setDataSource(DBD_ARTI);
    DBG_ListeArti = arti;
    auto *sec = named<forms::DataGrid>(FRM1_ListeSec, "DBG_ListeSec");
    sec->setDataSource(DBD_TSEC);
    DBG_ListeSec = sec;
    DBG_ListeImput = named<forms::SpreadGrid>(FRM1_ListeImput, "DBG_ListeImput");
    DBG_ListeTVA = named<forms::SpreadGrid>(FRM1_ListeTVA, "DBG_ListeTVA");
    for (forms::SpreadGrid *g : {DBG_ListeImput, DBG_ListeTVA}) {
        g->setMaxCols(2);
        g->setMaxRows(0);
        g->setColumnLocked(1, true);
        g->setColumnLocked(2, true);
    }
    FRM1_ListeArti->layout()->addWidget(arti);
    FRM1_ListeSec->layout()->addWidget(sec);
    FRM1_ListeImput->layout()->addWidget(DBG_ListeImput);
    FRM1_ListeTVA->layout()->addWidget(DBG_ListeTVA);
    connect(DBG_ListeImput, &forms::GridBase::cellDoubleClicked, this, [this](int row, int) {
        if (row >= 1)
            DBG_ListeImput_DblClick();
    });
    connect(DBG_ListeTVA, &forms::GridBase::cellDoubleClicked, this, [this](int row, int) {
        if (row >= 1)
            DBG_ListeTVA_DblClick();
    });
}

void FPREFACT::chargerColonnesDetail()
{
    const core::Context &c = core::ctx();
    DBG_Detail->setColumnNumber(COL_QTE, c.Stock_NBRDEC > 1 ? c.Stock_NBRDEC : 2, -99999999, 99999999);
    DBG_Detail->setColHidden(COL_PRIXREV, !c.ParamG_PdrSurFact);
    Code_Saisi = false;
    // The imputation and VAT lists are filled when one is first shown.
    m_codesACharger = true;
}

void FPREFACT::chargerCodesSiBesoin()
{
    if (!std::exchange(m_codesACharger, false))
        return;
    charger_liste_imput();
    charger_liste_tva();
}

// --- Reading the cells

namespace {
QString texteCellule(const BoundGrid *g, int row, int col)
{
    return g->cellText(row, col);
}
double nombre(const BoundGrid *g, int row, int col)
{
    const QVariant v = g->cellValue(row, col);
    return v.isNull() ? 0 : v.toDouble();
}
// Whether a cell shows no text. A number cell's is empty exactly when it holds no value: told
// without making the text.
bool celluleVide(const BoundGrid *g, int row, int col)
{
    switch (g->cellType(row, col)) {
    case CellType::Float:
    case CellType::Number:
    case CellType::Integer:
        return g->cellValue(row, col).isNull();
    default:
        return g->cellText(row, col).isEmpty();
    }
}
} // namespace

void FPREFACT::verrouLigne(int row, EtatLigne etat)
{
    const bool lecture = DBG_Detail->isReadOnly();
    for (int col = COL_TYPE; col <= NB_COL_DETAIL; ++col)
        DBG_Detail->setCellLocked(row, col, lecture || !Cellule_Ouverte(etat, col));
}

void FPREFACT::couleurPrix(int row)
{
    DBG_Detail->setCellBackColor(row, COL_PRIXVEN,
                                 nombre(DBG_Detail, row, COL_PRIXVEN) == 0 ? kRouge : kBlanc);
}

void FPREFACT::montrerListe(forms::PictureBox *panneau, QWidget *grille)
{
    if (grille == DBG_ListeArti)
        lireArticlesSiBesoin();
    else if (grille == DBG_ListeImput || grille == DBG_ListeTVA)
        chargerCodesSiBesoin();
    panneau->show();
    panneau->raise();
    grille->setFocus();
}

bool FPREFACT::listeOuverte() const
{
    return FRM1_ListeArti->isVisible() || FRM1_ListeSec->isVisible();
}

// --- Loading

void FPREFACT::refresh_detail()
{
    try {
        // Typing not saved yet is never thrown away by a reload.
        if (DBG_Detail->changeMade())
            return;
        Etat_Fiche = CTX_Etat->text().trimmed();
        DBG_Detail->setReadOnly(Niveau_Droits != 2);
        DBD_FAC_DETAIL->setRecordSource(
            QStringLiteral(
                "SELECT * FROM TFAC_DETAIL WHERE TFAC_DETAIL_NumFact = ? ORDER BY TFAC_DETAIL_NumLig"),
            {Mode_Creation ? QString() : CTX_FAC_NumFact->text()});
        {
            LotLignes lot(*this);
            DBG_Detail->reload();
            // A source without lines shows no line (the focus adds the entry line).
            if (DBG_Detail->maxRows() == 1 && DBG_Detail->isNewRow(1))
                DBG_Detail->setMaxRows(0);
        }
        if (DBG_Detail->maxRows() >= 1)
            DBG_Detail->setActiveCell(1, COL_TYPE);
        DBG_Detail->setChangeMade(false);
    } catch (const std::exception &) {
        trap("refresh_detail");
    }
}

void FPREFACT::DBG_Detail_RowFetch(int row)
{
    const QString type = texteCellule(DBG_Detail, row, COL_TYPE).toUpper();
    const EtatLigne etat = Etat_Ligne_Chargee(type, Etat_Fiche);
    verrouLigne(row, etat);
    // The pre-invoice's totals are the loader's, once all rows are in (refresh_detail).
    LotLignes lot(*this);
    switch (etat) {
    case EtatLigne::Figee:
        if (type != u"X")
            calcul_total_ligne(row);
        break;
    case EtatLigne::Stockee:
        couleurPrix(row);
        DBG_Detail->setCellValue(row, COL_PVU1, DBG_Detail->cellValue(row, COL_PRIXVEN));
        calcul_total_ligne(row);
        break;
    default:
        break;
    }
}

// --- Totals

void FPREFACT::calcul_total_ligne(int row)
{
    reference::Ecrire_Montant(DBG_Detail, row, Colonnes_Montant);
    if (m_lots > 0)
        m_totauxEnAttente = true;
    else
        calcul_totaux();
}

QString FPREFACT::imputationParDefaut()
{
    remplirCombosSiBesoin();
    return BXC_Imputdef->currentText().left(6);
}

void FPREFACT::calcul_total_entete()
{
    m_totalEnteteARefaire = false;
    const auto valeur = [](const forms::TextBox *b) { return ui::Val_Decimal(b->text()); };
    const TotauxEntete t = Totaux_Entete(valeur(CTX_FAC_MtHT), valeur(CTX_FAC_MtTVA),
                                         valeur(CTX_FAC_FraisTransp), CTX_FAC_CodTVAPort->text());
    const QString motif = QStringLiteral("# ##0.00");
    // A total already shown is not laid out again.
    CTX_TotHT->showText(ui::Format_Nombre(t.totHT, motif).trimmed(), -1);
    CTX_TotTVA->showText(ui::Format_Nombre(t.totTVA, motif).trimmed(), -1);
    CTX_MtTTC->showText(ui::Format_Nombre(t.ttc, motif).trimmed(), -1);
    for (forms::TextBox *b : {CTX_TotHT, CTX_TotTVA, CTX_MtTTC})
        b->setDataChanged(false);
    calcul_marge_realisee();
}

// --- Code lists

namespace {
void remplirListe(forms::SpreadGrid *grille, const QStringList &codes, const QStringList &textes)
{
    // The code arrays end with a spare empty entry: their last index is the number of codes.
    const int n = std::max(0, int(codes.size()) - 1);
    grille->setMaxRows(n);
    for (int i = 1; i <= n; ++i) {
        grille->setCellText(i, 1, codes.at(i - 1));
        grille->setCellText(i, 2, textes.value(i - 1));
    }
}
} // namespace

void FPREFACT::charger_liste_imput()
{
    const core::Context &c = core::ctx();
    remplirListe(DBG_ListeImput, c.Tab_TIMP_Code, c.Tab_TIMP_libelle);
}

void FPREFACT::charger_liste_tva()
{
    const core::Context &c = core::ctx();
    QStringList taux;
    for (float t : c.Tab_TTVA_Taux)
        taux.append(QString::number(double(t)));
    remplirListe(DBG_ListeTVA, c.Tab_TTVA_Code, taux);
}

void FPREFACT::choisir_imput(int row)
{
    const int choisi = DBG_ListeImput->activeRow();
    if (row < 1 || choisi < 1)
        return;
    DBG_Detail->setCellText(row, COL_IMPUT, DBG_ListeImput->cellText(choisi, 1));
}

void FPREFACT::choisir_tva(int row)
{
    const int choisi = DBG_ListeTVA->activeRow();
    if (choisi < 1)
        return;
    const QString code = DBG_ListeTVA->cellText(choisi, 1);
    if (row == 0) {
        CTX_FAC_CODTVADef->setText(code);
        return;
    }
    DBG_Detail->setCellText(row, COL_TVA, code);
    for (int col = COL_TYPE; col <= NB_COL_DETAIL; ++col)
        DBG_Detail->markCellChanged(row, col);
    DBG_Detail->setChangeMade(true);
}

// --- The stock-article line

void FPREFACT::init_arti(int &row)
{
    core::Context &c = core::ctx();
    try {
        if (!c.Rs_TARTI)
            throw core::AppError(ui::ErrObjectNotSet, QStringLiteral("Variable objet non définie"));
        const db::Recordset &a = *c.Rs_TARTI;
        DBG_Detail->setCellText(row, COL_CODE, a.text(QStringLiteral("TARTI_CODART")));
        DBG_Detail->setCellText(
            row, COL_LIBELLE,
            Libelle_Article(a.text(QStringLiteral("TARTI_LIBART")), a.text(QStringLiteral("TARTI_LIBART2"))));
        if (a.text(QStringLiteral("TARTI_SOUS_TYPE")) == u"FOR") {
            // A package: the quantity typed next explodes it.
            DBG_Detail->setCellText(row, COL_TYPE, QStringLiteral("X"));
            verrouLigne(row, EtatLigne::EnteteForfait);
            DBG_Detail->setActiveCell(row, COL_QTE);
            return;
        }
        DBG_Detail->setCellLocked(row, COL_STK, DBG_Detail->isReadOnly());
        DBG_Detail->setCellValue(row, COL_STK, true);
        DBG_Detail->setCellValue(row, COL_PRIXREV,
                                 Cout_Article(nonNul(a, "TARTI_PMP"), nonNul(a, "TARTI_COEFFRG")));
        DBG_Detail->setCellValue(row, COL_PRIXVEN, nonNul(a, "TARTI_PVU1"));
        DBG_Detail->setCellValue(row, COL_PVU1, nonNul(a, "TARTI_PVU2"));
        DBG_Detail->setCellValue(
            row, COL_REMISE,
            Remise_Article(Remise_Client, Categ_Client, a.text(QStringLiteral("TARTI_CLREM"))));
        DBG_Detail->setCellText(row, COL_UNITE, c.Rs_TARTI->text(QStringLiteral("TARTI_UNST_LIB")));
        DBG_Detail->setCellLocked(row, COL_UNITE, true);
        if (DBG_Detail->cellText(row, COL_TVA).isEmpty())
            DBG_Detail->setCellText(row, COL_TVA, CTX_FAC_CODTVADef->text());
        if (DBG_Detail->cellText(row, COL_IMPUT).isEmpty())
            DBG_Detail->setCellText(row, COL_IMPUT, imputationParDefaut());
        CTX_QTEDISP->setText(Texte_Disponible(c.Rs_TARTI->value(QStringLiteral("TARTI_QTEDISP")).toDouble()));
        CTX_QTEDISP->setDataChanged(false);
        CTX_QTEDISP->show();
        DBG_Detail->setActiveCell(row, COL_QTE);
    } catch (const std::exception &) {
        Code_Saisi = false;
        trap("init_arti");
    }
}

// --- Cell changed

void FPREFACT::DBG_Detail_Change(int row, int col)
{
    core::Context &c = core::ctx();
    BoundGrid *g = DBG_Detail;
    g->setChangeMade(true);
    QString type = texteCellule(g, row, COL_TYPE).toUpper();
    const bool prix = !type.isEmpty() && type != u"X";
    switch (col) {
    case COL_TYPE: {
        if (type == u"M") {
            if (c.Rep_Stock.isEmpty()) {
                forms::beep();
                forms::messageBox(core::TRAD(QStringLiteral("Type de ligne non autorisé sans LURIMBAS")));
                g->clearCell(row, COL_TYPE);
                return;
            }
            if (!stock::ouvre_stock()) {
                g->clearCell(row, COL_TYPE);
                return;
            }
        }
        // Labour lines are priced from the planning module's sections.
        if (type == u"T" && (c.Rep_Planning.isEmpty() || !c.Db_Planning)) {
            forms::beep();
            forms::messageBox(core::TRAD(QStringLiteral("Type de ligne non autorisé sans OSKEVARD")));
            g->clearCell(row, COL_TYPE);
            return;
        }
        if (type != u"X") {
            double remise = 0;
            if (type == u"M") {
                remise = Remise_Client;
                const QString code = texteCellule(g, row, COL_CODE);
                if (!code.isEmpty() && reference::Cherche_Article(code) && c.Rs_TARTI)
                    remise = Remise_Article(Remise_Client, Categ_Client,
                                            c.Rs_TARTI->text(QStringLiteral("TARTI_CLREM")));
            }
            g->setCellValue(row, COL_REMISE, remise);
        } else {
            verrouLigne(row, EtatLigne::SaisieTexte);
        }
        break;
    }
    case COL_CODE: {
        Code_Saisi = true;
        const QString code = texteCellule(g, row, COL_CODE);
        if (code.isEmpty()) {
            g->clearCell(row, COL_TYPE);
            type.clear();
        }
        if (type == u"M") {
            Ligne_Article = row;
            if (reference::Cherche_Article(code)) {
                init_arti(row);
                QCoreApplication::processEvents();
            } else if (c.Appel_CodArt.isEmpty()) {
                positionnerListeArti(code);
                montrerListe(FRM1_ListeArti, DBG_ListeArti);
                return;
            }
        } else if (type == u"T") {
            if (!Existe_Section(code)) {
                montrerListe(FRM1_ListeSec, DBG_ListeSec);
                return;
            }
            Init_Section(row);
            QCoreApplication::processEvents();
        }
        // A line whose type went with its code takes no defaults.
        if (!type.isEmpty() && type != u"X" && texteCellule(g, row, COL_TYPE) != u"X") {
            g->setCellLocked(row, COL_UNITE, true);
            g->setCellLocked(row, COL_TOTVEN, true);
            if (g->cellText(row, COL_TVA).isEmpty())
                g->setCellText(row, COL_TVA, CTX_FAC_CODTVADef->text());
            if (g->cellText(row, COL_IMPUT).isEmpty())
                g->setCellText(row, COL_IMPUT, imputationParDefaut());
        }
        break;
    }
    case COL_QTE: {
        CTX_QTEDISP->clear();
        CTX_QTEDISP->hide();
        const double q = nombre(g, row, COL_QTE);
        if (type == u"X") {
            // The package is the header's own article, whatever the article record set last showed.
            const QString code = texteCellule(g, row, COL_CODE);
            try {
                if (!code.isEmpty() && c.Rs_TARTI)
                    c.Rs_TARTI->seek(QStringLiteral("="), {code});
                eclater_article(row, q);
            } catch (const std::exception &) {
                // The rows appended before the failure stay.
                trap("eclater_article");
            }
            return;
        }
        if (!prix)
            return;
        if (c.ParamG_ControleLignePrefactNeg && q < 0) {
            forms::messageBox(QStringLiteral("Ligne avec quantité négative non autorisée !"), QMessageBox::Ok,
                              QMessageBox::Warning);
            g->setCellValue(row, COL_QTE, 0.0);
            // The total follows the quantity put back, not the one refused.
            calcul_total_ligne(row);
            return;
        }
        const QString code = texteCellule(g, row, COL_CODE);
        if (type == u"M" && !code.isEmpty() && c.Rs_TPRIX) {
            double p1 = 0, p2 = 0, plafond = 0;
            if (reference::Prix_Tranche(code, q, p1, p2, 0, plafond) == reference::Tranche_Prix) {
                g->setCellValue(row, COL_PRIXVEN, p2);
                g->setCellValue(row, COL_PVU1, p1);
                couleurPrix(row);
                CTX_QTEDISP->setText(Texte_Tranche(plafond));
                CTX_QTEDISP->setDataChanged(false);
                CTX_QTEDISP->show();
            }
        }
        calcul_total_ligne(row);
        break;
    }
    case COL_COEFF: {
        if (g->cellText(row, COL_COEFF).isEmpty())
            g->setCellValue(row, COL_COEFF, 0.0);
        if (!prix)
            return;
        if (const auto p = Prix_Coefficient(nombre(g, row, COL_PRIXREV), nombre(g, row, COL_COEFF))) {
            g->setCellValue(row, COL_PRIXVEN, *p);
            couleurPrix(row);
        }
        calcul_total_ligne(row);
        break;
    }
    case COL_PRIXVEN: {
        if (!prix)
            return;
        if (type == u"M" && stock::ouvre_stock() && c.Rs_TARTI) {
            QVariant plancher;
            const bool trouve = c.Rs_TARTI->seek(QStringLiteral("="), {texteCellule(g, row, COL_CODE)});
            if (trouve)
                plancher = c.Rs_TARTI->value(QStringLiteral("TARTI_PVUMIN"));
            if (const auto f = Prix_Plancher(nombre(g, row, COL_PRIXVEN), plancher)) {
                forms::messageBox(core::TRAD(QStringLiteral("Prix plancher : ")) + Texte_Nombre(*f));
                g->setCellValue(row, COL_PRIXVEN, *f);
            }
        }
        calcul_total_ligne(row);
        couleurPrix(row);
        break;
    }
    case COL_REMISE:
        if (prix)
            calcul_total_ligne(row);
        break;
    case COL_TVA:
        calcul_totaux();
        break;
    default:
        break;
    }
}

// --- Cell left

void FPREFACT::DBG_Detail_LeaveCell(int row, int col, int newRow, int newCol, bool *cancel)
{
    core::Context &c = core::ctx();
    BoundGrid *g = DBG_Detail;
    if (row < 1 || row > g->maxRows())
        return;
    const QString type = texteCellule(g, row, COL_TYPE).toUpper();
    const QString code = texteCellule(g, row, COL_CODE);
    if (newRow != row && !listeOuverte() && Ligne_Incomplete(type, code)) {
        if (g->isReadOnly())
            return;
        // The incomplete row itself goes, never another one.
        if (g->isNewRow(row)) {
            g->deleteRow(row);
            g->setMaxRows(g->maxRows() - 1);
        } else {
            g->removeRows(row, row);
        }
        int cible = newRow > row ? newRow - 1 : newRow;
        if (newRow < 1)
            cible = g->maxRows();
        *cancel = true;
        if (cible >= 1 && cible <= g->maxRows())
            g->setActiveCell(cible, newCol >= 1 ? newCol : COL_TYPE);
        return;
    }
    const auto rester = [&] {
        forms::beep();
        *cancel = true;
    };
    const auto imputDefaut = [&] { return type == u"T" ? c.ParamG_IMPUTDEFMO : CTX_FAC_IMPUTDef->text(); };
    switch (col) {
    case COL_TYPE:
        if (texteCellule(g, row, COL_TYPE) != type)
            g->setCellText(row, COL_TYPE, type);
        if (!type.isEmpty() && !Type_Ligne_Valide(type) && newRow == row) {
            rester();
            return;
        }
        if (!type.isEmpty() && type != u"X")
            g->setCellLocked(row, COL_STK, g->isReadOnly());
        g->setCellLocked(row, COL_UNITE, true);
        g->setCellLocked(row, COL_TOTVEN, true);
        break;
    case COL_CODE:
        if (!Code_Saisi)
            break;
        if (type != u"X") {
            if (code.isEmpty()) {
                rester();
                return;
            }
            if (type == u"M" && c.Rs_TARTI) {
                const bool trouve = c.Rs_TARTI->seek(QStringLiteral("="), {code});
                if (!trouve) {
                    rester();
                    return;
                }
            }
            if (g->cellText(row, COL_IMPUT).isEmpty())
                g->setCellText(row, COL_IMPUT, imputDefaut());
            if (g->cellText(row, COL_TVA).isEmpty())
                g->setCellText(row, COL_TVA, CTX_FAC_CODTVADef->text());
            calcul_totaux();
        } else if (code == u"=") {
            calcul_totaux();
        }
        g->setCellLocked(row, COL_UNITE, true);
        g->setCellLocked(row, COL_TOTVEN, true);
        break;
    case COL_LIBELLE:
        if (g->cellText(row, COL_LIBELLE).isEmpty())
            rester();
        break;
    case COL_COEFF:
    case COL_REMISE:
        if (g->cellText(row, col).isEmpty())
            g->setCellValue(row, col, 0.0);
        break;
    case COL_TVA: {
        const QString tva = g->cellText(row, COL_TVA);
        if (!tva.isEmpty() && !reference::Existe_TTVA(tva)) {
            montrerListe(FRM1_ListeTVA, DBG_ListeTVA);
            g->setCellText(row, COL_TVA, CTX_FAC_CODTVADef->text());
            *cancel = true;
        } else if (tva.isEmpty()) {
            g->setCellText(row, COL_TVA, CTX_FAC_CODTVADef->text());
            calcul_totaux();
        }
        break;
    }
    case COL_IMPUT: {
        const QString imput = g->cellText(row, COL_IMPUT);
        if (!imput.isEmpty() && !reference::Existe_TIMP(imput)) {
            montrerListe(FRM1_ListeImput, DBG_ListeImput);
            g->setCellText(row, COL_IMPUT, imputDefaut());
            *cancel = true;
        } else if (imput.isEmpty()) {
            g->setCellText(row, COL_IMPUT, imputDefaut());
        }
        break;
    }
    default:
        break;
    }
}

// --- Keys, clicks, focus

void FPREFACT::DBG_Detail_KeyDown(int *keyCode)
{
    BoundGrid *g = DBG_Detail;
    const int row = g->activeRow();
    const int col = g->activeCol();
    const QString type = row >= 1 ? texteCellule(g, row, COL_TYPE).toUpper() : QString();
    try {
        switch (*keyCode) {
        case forms::KeyF4:
            if (col == COL_TVA) {
                montrerListe(FRM1_ListeTVA, DBG_ListeTVA);
            } else if (col == COL_IMPUT) {
                montrerListe(FRM1_ListeImput, DBG_ListeImput);
            } else if (col == COL_CODE && type == u"T") {
                *keyCode = 0;
                montrerListe(FRM1_ListeSec, DBG_ListeSec);
            } else if (col == COL_CODE && type == u"M") {
                *keyCode = 0;
                montrerListe(FRM1_ListeArti, DBG_ListeArti);
            } else if (col == COL_PRIXVEN && type == u"M") {
                *keyCode = 0;
                if (g->cellLocked(row, COL_PRIXVEN))
                    return;
                // The two catalogue prices change places; the total follows the next change.
                g->setEditMode(false);
                const double vente = nombre(g, row, COL_PRIXVEN);
                g->setCellValue(row, COL_PRIXVEN, nombre(g, row, COL_PVU1));
                g->setCellValue(row, COL_PVU1, vente);
                g->markCellChanged(row, COL_PRIXVEN);
                g->setChangeMade(true);
            }
            return;
        case forms::KeyDelete: {
            if (!g->isBlockSelected())
                return;
            *keyCode = 0;
            const QRect bloc = g->block();
            if (!g->isReadOnly() &&
                forms::messageBox(
                    core::TRAD(QStringLiteral("Confirmez la suppression des lignes sélectionnées")),
                    QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok) {
                g->removeRows(std::max(1, bloc.top()), std::min(g->maxRows(), bloc.bottom()));
                g->setChangeMade(true);
                calcul_totaux();
                if (Mode_Creation) {
                    // The creation's job and dates stay fixed while a line remains.
                    bool typees = false;
                    for (int r = 1; r <= g->maxRows() && !typees; ++r)
                        typees = !g->rowRemoved(r) && !texteCellule(g, r, COL_TYPE).isEmpty();
                    DBC_FAC_NumAff->setEnabled(!typees);
                    for (QWidget *w :
                         {static_cast<QWidget *>(Cmd_Mag), static_cast<QWidget *>(Cmd_MDO),
                          static_cast<QWidget *>(Cmd_Fou), static_cast<QWidget *>(CTX_FAC_DatFact),
                          static_cast<QWidget *>(CMD_SelFabTout)})
                        autoriser(w, !typees);
                }
            }
            g->clearBlock();
            for (int r = 1; r <= g->maxRows(); ++r)
                if (!g->rowRemoved(r))
                    for (int cc = COL_TYPE; cc <= COL_IMPUT; ++cc)
                        if (!g->cellLocked(r, cc) && !g->colHidden(cc)) {
                            g->setActiveCell(r, cc);
                            return;
                        }
            return;
        }
        case forms::KeyInsert:
            *keyCode = 0;
            if (!g->isReadOnly())
                g->insertNewRow(std::max(1, row));
            return;
        default:
            break;
        }
        if (g->isBlockSelected())
            g->clearBlock();
        if (*keyCode != forms::KeyReturn || row < 1)
            return;
        int dernier = g->maxRows();
        while (dernier >= 1 && g->rowRemoved(dernier))
            --dernier;
        const bool texte = type == u"X";
        if (row != dernier || col != (texte ? COL_LIBELLE : COL_IMPUT))
            return;
        if (g->isReadOnly() || (!texte && texteCellule(g, row, COL_CODE).isEmpty()))
            return;
        *keyCode = 0;
        CTX_QTEDISP->hide();
        g->insertNewRow(g->maxRows() + 1);
        g->setActiveCell(g->maxRows(), COL_TYPE);
    } catch (const std::exception &) {
        trap("DBG_Detail_KeyDown");
    }
}

void FPREFACT::DBG_Detail_Click(int row, int col)
{
    BoundGrid *g = DBG_Detail;
    if (row < 1 || row > g->maxRows())
        return;
    try {
        if (col >= 1) {
            g->clearBlock();
            // Typing opens here and follows the cursor, for a writer only.
            g->setEditModePermanent(Niveau_Droits == 2);
            if (Niveau_Droits == 2 && !g->cellLocked(row, col) && !g->editMode())
                g->setEditMode(true);
            return;
        }
        g->setEditMode(false);
        int fin = row;
        const QString code = texteCellule(g, row, COL_CODE);
        // A package's header selects its whole block, down to its closing text line.
        if (texteCellule(g, row, COL_TYPE).toUpper() == u"X" && reference::Article_Forfait(code))
            fin = reference::Fin_Bloc_Forfait(row, g->maxRows(), [g](int r) {
                return !g->rowRemoved(r) && texteCellule(g, r, COL_TYPE).toUpper() == u"X";
            });
        g->selectBlock(row, 0, fin, 0);
    } catch (const std::exception &) {
        trap("DBG_Detail_Click");
    }
}

void FPREFACT::DBG_Detail_GotFocus()
{
    if (Page_Liste.listeVide() && !Mode_Creation) {
        forms::beep();
        ui::Donner_Focus(Cmd_ADD);
        return;
    }
    if (DBG_Detail->maxRows() == 0 && !DBG_Detail->isReadOnly()) {
        DBG_Detail->insertNewRow(1);
        DBG_Detail->setActiveCell(1, COL_TYPE);
    }
}

// --- The save's part

bool FPREFACT::ecrire_detail(const QString &numFact)
{
    BoundGrid *g = DBG_Detail;
    forms::commitEdits(this);
    int numLig = 0;
    for (int r = 1; r <= g->maxRows(); ++r)
        numLig = std::max(numLig, int(g->cellValue(r, COL_NUMLIG).toLongLong()));
    {
        // The cells set told to the views once, before the write.
        forms::SpreadGrid::ChangesHeld held(*g);
        for (int r = 1; r <= g->maxRows(); ++r) {
            if (g->rowRemoved(r))
                continue;
            const QString type = texteCellule(g, r, COL_TYPE).toUpper();
            if (type.isEmpty()) {
                // A row never typed is not written.
                if (g->isNewRow(r))
                    g->removeRows(r, r);
                continue;
            }
            // A cell already holding its text is not set again.
            const auto poser = [g, r](int col, const QString &texte) {
                if (g->cellText(r, col) != texte)
                    g->setCellText(r, col, texte);
            };
            poser(COL_TYPE, type);
            poser(COL_NUMFACT, numFact);
            if (g->isNewRow(r) && celluleVide(g, r, COL_NUMLIG))
                g->setCellValue(r, COL_NUMLIG, qlonglong(++numLig));
            poser(COL_CODE, Code_Stocke(type, texteCellule(g, r, COL_CODE)));
            if (celluleVide(g, r, COL_TVA))
                g->setCellText(r, COL_TVA, CTX_FAC_CODTVADef->text());
            if (celluleVide(g, r, COL_IMPUT))
                g->setCellText(r, COL_IMPUT, imputationParDefaut());
            for (int col : {COL_QTE, COL_PRIXREV, COL_REMISE, COL_COEFF, COL_PRIXVEN})
                if (celluleVide(g, r, col))
                    g->setCellValue(r, col, 0.0);
            g->markRow(r);
        }
    }
    LotLignes lot(*this);
    if (!g->writeBack())
        return false;
    if (g->maxRows() == 1 && g->isNewRow(1))
        g->setMaxRows(0);
    g->setChangeMade(false);
    return true;
}

} // namespace preinvoice
