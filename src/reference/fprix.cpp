#include "reference/fprix.h"

#include "core/context.h"
#include "core/errors.h"
#include "core/rights.h"
#include "core/services.h"
#include "core/trad.h"
#include "db/database.h"
#include "db/recordset.h"
#include "forms/boundwidgets.h"
#include "forms/containers.h"
#include "forms/datagrid.h"
#include "forms/keys.h"
#include "forms/messages.h"
#include "forms/recordcontrol.h"
#include "forms/widgets.h"
#include "reference/articles.h"
#include "reference/fcompart.h"
#include "ui/appearance.h"
#include "ui/focus.h"
#include "ui/formdata.h"
#include "ui/listops.h"
#include "ui/listtoolbar.h"
#include "ui/menulighting.h"

#include <QApplication>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace reference {

using core::TRAD;
using forms::BoundGrid;
using forms::CellType;

QString sourceTranches()
{
    return QStringLiteral(
        "SELECT * FROM TPRIX WHERE TPRIX_CODART = ? ORDER BY TPRIX_CODART, TPRIX_MAXTRANCHE");
}

namespace {

// No article yet: a source without rows (the code column is never Null).
const QString kAucuneTranche = QStringLiteral("SELECT * FROM TPRIX WHERE TPRIX_CODART IS NULL");
constexpr int kPlafond = 1, kPrix2 = 3, kCode = 4;

// A code typed, as the stock file knows it: a family's row (the family table's key compares
// without regard to case, as its seek does) and the finished articles of that code, each row
// led by its kind.
constexpr int kLigneFamille = 0;
// The articles alone serve when the family table is not open.
const QString kArticle = QStringLiteral("SELECT 1, TARTI_CODART, TARTI_LIBART, TARTI_UNST_LIB FROM TARTI "
                                        "WHERE TARTI_TYPE = 'F' AND TARTI_CODART = ?");
const QString kFamilleOuArticle =
    QStringLiteral("SELECT 0, TFAM_CODE, NULL, NULL FROM TFAM WHERE TFAM_CODE = ? UNION ALL ") + kArticle;

using forms::named;

bool dedans(const QWidget *w, const QWidget *zone)
{
    return w && (w == zone || zone->isAncestorOf(w));
}

} // namespace

FPRIX::FPRIX(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FPRIX"));
    setWindowTitle(QStringLiteral("VOLSKAR: Gestion des prix de vente"));
    setModal(true);

    DBD_PRIX = new forms::RecordControl(this);
    DBD_PRIX->setObjectName(QStringLiteral("DBD_PRIX"));
    DBD_PRIX->setRecordSource(kAucuneTranche);
    DBD_ARTI = new forms::RecordControl(this);
    DBD_ARTI->setObjectName(QStringLiteral("DBD_ARTI"));
    DBD_ARTI->setRecordSource(QStringLiteral("select TARTI_CODART, TARTI_LIBART, TARTI_UNST_LIB from TARTI "
                                             "where TARTI_TYPE = 'F' order by TARTI_CODART;"));
    DBD_ARTI->setReadOnly(true);

    auto *layout = new QVBoxLayout(this);
    auto *head = new QGridLayout;
    LBL_ARTI = named<QLabel>(this, QStringLiteral("LBL_ARTI"));
    LBL_ARTI->setText(QStringLiteral("Article"));
    CTX_Codart = named<forms::TextBox>(this, QStringLiteral("CTX_Codart"));
    CTX_Codart->setMaxLength(20);
    Label1 = named<QLabel>(this, QStringLiteral("Label1"));
    Label1->setText(QStringLiteral("(F4: Liste)"));
    Cmd_Lst_Codart = forms::namedButton(this, "Cmd_Lst_Codart", QStringLiteral("..."));
    CTL_LIBART = named<forms::TextBox>(this, QStringLiteral("CTL_LIBART"));
    CTL_LIBART->setReadOnly(true);
    CTL_LIBART->setFocusPolicy(Qt::NoFocus);
    LBL_UNITE = named<QLabel>(this, QStringLiteral("LBL_UNITE"));
    LBL_UNITE->setText(QStringLiteral("Unité"));
    CTL_UNITE = named<forms::TextBox>(this, QStringLiteral("CTL_UNITE"));
    CTL_UNITE->setReadOnly(true);
    CTL_UNITE->setFocusPolicy(Qt::NoFocus);
    head->addWidget(LBL_ARTI, 0, 0);
    head->addWidget(CTX_Codart, 0, 1);
    head->addWidget(Cmd_Lst_Codart, 0, 2);
    head->addWidget(Label1, 0, 3);
    head->addWidget(CTL_LIBART, 1, 1, 1, 3);
    head->addWidget(LBL_UNITE, 2, 0);
    head->addWidget(CTL_UNITE, 2, 1);
    layout->addLayout(head);

    DBG_PRIX = named<BoundGrid>(this, QStringLiteral("DBG_PRIX"));
    DBG_PRIX->setColumns(
        {{QStringLiteral("TPRIX_MAXTRANCHE"), QStringLiteral("Qté max. de la tranche"), CellType::Float, 0, 3,
          0},
         {QStringLiteral("TPRIX_PUV1"), QStringLiteral("Prix unitaire 1 (H.T.)"), CellType::Float, 0, 2, 0},
         {QStringLiteral("TPRIX_PUV2"), QStringLiteral("Prix unitaire 2 (H.T.)"), CellType::Float, 0, 2, 0},
         {QStringLiteral("TPRIX_CODART"), QStringLiteral("CODART"), CellType::Edit, 20, 0, 0}});
    DBG_PRIX->setColHidden(kCode, true);
    DBG_PRIX->setColumnLocked(kCode, true);
    DBG_PRIX->setColumnNumber(2, 2, -99999999.99, 99999999.99);
    DBG_PRIX->setColumnNumber(3, 2, -99999999.99, 99999999.99);
    DBG_PRIX->setDataSource(DBD_PRIX);
    DBG_PRIX->setAddRowOnEnter(false);
    DBG_PRIX->setEditModePermanent(true);
    layout->addWidget(DBG_PRIX, 1);

    FRM1_ListeArti = named<forms::PictureBox>(this, QStringLiteral("FRM1_ListeArti"));
    forms::setPopupPanel(FRM1_ListeArti);
    auto *list = new QVBoxLayout(FRM1_ListeArti);
    DBG_ListeArti = named<forms::DataGrid>(FRM1_ListeArti, QStringLiteral("DBG_ListeArti"));
    DBG_ListeArti->setColumns({{QStringLiteral("TARTI_CODART"), QStringLiteral("Code article"), 0, -1},
                               {QStringLiteral("TARTI_LIBART"), QStringLiteral("Libellé"), 0, -1},
                               {QStringLiteral("TARTI_UNST_LIB"), QStringLiteral("Unité"), 0, -1}});
    DBG_ListeArti->setDataSource(DBD_ARTI);
    list->addWidget(DBG_ListeArti, 1);
    auto *ops = new QHBoxLayout;
    m_ops = ui::Boutons_Operations_Liste(FRM1_ListeArti, "Cmd_Op_ListeArti", ops);
    for (int i = 0; i < 4; ++i)
        connect(m_ops.at(i), &QPushButton::clicked, this, [this, i] { Cmd_Op_ListeArti_Click(i); });
    Cmd_Fermer_ListeArti = forms::namedButton(FRM1_ListeArti, "Cmd_Fermer_ListeArti",
                                              QStringLiteral("&Fermer"), QStringLiteral("Fermer la fenêtre"));
    ops->addStretch();
    ops->addWidget(Cmd_Fermer_ListeArti);
    list->addLayout(ops);
    FRM1_ListeArti->setVisible(false);
    layout->addWidget(FRM1_ListeArti, 1);

    auto *bar = new QHBoxLayout;
    Cmd_Quitter =
        forms::namedButton(this, "Cmd_Quitter", QStringLiteral("&Quit"), QStringLiteral("Fermer la fenêtre"));
    bar->addStretch();
    bar->addWidget(Cmd_Quitter);
    layout->addLayout(bar);

    CTX_Codart->installEventFilter(this);
    DBG_ListeArti->view()->installEventFilter(this);
    connect(Cmd_Lst_Codart, &QPushButton::clicked, this, &FPRIX::Cmd_Lst_Codart_Click);
    connect(Cmd_Fermer_ListeArti, &QPushButton::clicked, this, &FPRIX::Cmd_Fermer_ListeArti_Click);
    connect(Cmd_Quitter, &QPushButton::clicked, this, &FPRIX::Cmd_Quitter_Click);
    connect(DBG_ListeArti, &forms::GridBase::cellDoubleClicked, this, [this](int row, int) {
        if (row >= 1)
            piege("dbg_listearti_dblclick", [&] { DBG_ListeArti_Choix(); });
    });
    connect(DBG_ListeArti, &forms::GridBase::keyDown, this,
            [this](int *keyCode, Qt::KeyboardModifiers) { DBG_ListeArti_KeyDown(keyCode); });
    connect(DBG_PRIX, &forms::GridBase::keyDown, this, &FPRIX::DBG_PRIX_KeyDown);
    connect(DBG_PRIX, &forms::GridBase::cellClicked, this, &FPRIX::DBG_PRIX_Click);
    connect(DBG_PRIX, &forms::SpreadGrid::leaveCell, this, &FPRIX::DBG_PRIX_LeaveCell);
    connect(DBG_PRIX, &forms::SpreadGrid::change, this, &FPRIX::ligneModifiee);
    connect(DBG_PRIX, &BoundGrid::writeRefused, this,
            [](int, BoundGrid::Refusal, const QString &description) { forms::messageBox(description); });
    connect(qApp, &QApplication::focusChanged, this, &FPRIX::focusChanged);
    resize(620, 460);
}

// The focus watch goes first: hiding the dialog in its destructor moves the focus.
FPRIX::~FPRIX()
{
    disconnect(qApp, &QApplication::focusChanged, this, &FPRIX::focusChanged);
    forms::silenceGrids(this);
}

template <typename F> void FPRIX::piege(const char *procedure, F f)
{
    try {
        f();
    } catch (const std::exception &) {
        core::showTrap(core::trapText(QStringLiteral("Proc. FPRIX/") + QLatin1String(procedure),
                                      core::currentErrorInfo()));
    }
}

bool FPRIX::Form_Load()
{
    core::Context &c = core::ctx();
    c.Appel_CodArt.clear();
    if (c.Rep_Stock.isEmpty()) {
        forms::messageBox(TRAD(QStringLiteral("Cette fonction nécessite LURIMBAS")));
        return false;
    }
    bool charge = false;
    piege("form_load", [&] {
        ui::Dimensionner_Form(this);
        ui::Init_Data_Form(this, c.Db_Appli.get());
        setWindowTitle(windowTitle() + QString(17, QLatin1Char(' ')) + c.Rep_Donnees);
        stockOuvert();
        DBD_ARTI->setDatabase(c.Db_Stock.get());
        m_listeLue = false;
        m_aPlacer.clear();
        // The columns' decimal marks and decimals set before the grid has its empty row, so that
        // no cell is told of them.
        ui::Sep_Decimal_Grilles(this);
        DBG_PRIX->setColumnNumber(kPlafond, c.Stock_NBRDEC, -99999999, 99999999);
        viderTranches();
        cacherListe();
        m_niveau = core::Appliquer_Droits(c.Db_Appli.get(), this, QStringLiteral("M_PRIX"));
        charge = true;
    });
    if (!charge)
        m_niveau = core::Acces_Lecture; // rights unknown: nothing is written
    if (m_niveau < core::Acces_Complet) {
        DBD_PRIX->setReadOnly(true);
        DBG_PRIX->setReadOnly(true);
        // The article field only chooses what is shown: a read-only window still browses.
        CTX_Codart->setReadOnly(false);
    }
    Cmd_Quitter->setVisible(true);
    Cmd_Quitter->setEnabled(true);
    piege("form_load", [&] { ui::Aspect_Plat(this); });
    m_charge = true;
    CTX_Codart->setFocus();
    return true;
}

void FPRIX::Form_Activate()
{
    piege("form_activate", [&] {
        while (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
        ui::Activation_Form(this, core::ctx().Rep_Appli + core::ctx().Nom_Appli);
        ui::Couleurs_Boutons(this);
    });
}

void FPRIX::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && m_charge)
        Form_Activate();
}

void FPRIX::reject()
{
    Form_Unload();
    QDialog::reject();
}

void FPRIX::Form_Unload()
{
    if (m_dechargee || !m_charge)
        return;
    m_dechargee = true;
    piege("form_unload", [&] {
        if (modificationsEnAttente() &&
            forms::messageBox(TRAD(QStringLiteral("Voulez-vous enregistrer ?")),
                              QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes)
            enregistrerEnAttente();
    });
    piege("form_unload", [&] { ui::Liberer_Combos(this); });
}

void FPRIX::Cmd_Quitter_Click()
{
    Form_Unload();
    accept();
}

bool FPRIX::listeVisible() const
{
    return !FRM1_ListeArti->isHidden();
}

void FPRIX::montrerListe()
{
    piege("liste_articles", [&] {
        const QString aPlacer = m_aPlacer;
        lireListe();
        if (!aPlacer.isEmpty())
            placerListe(aPlacer);
    });
    QCoreApplication::processEvents();
    FRM1_ListeArti->raise();
    FRM1_ListeArti->setVisible(true);
    DBG_ListeArti->setFocus();
}

void FPRIX::cacherListe()
{
    if (FRM1_ListeArti->isHidden())
        return; // as the window is made: nothing to lower or hide
    FRM1_ListeArti->lower();
    FRM1_ListeArti->setVisible(false);
}

// --- The article field

void FPRIX::CTX_Codart_GotFocus()
{
    core::Context &c = core::ctx();
    if (!c.Appel_CodArt.isEmpty()) {
        CTX_Codart->setText(c.Appel_CodArt);
        c.Appel_CodArt.clear();
    }
    CTX_Codart->selectAll();
}

void FPRIX::CTX_Codart_KeyDown_F4()
{
    montrerListe();
}

void FPRIX::lireListe()
{
    if (m_listeLue)
        return;
    DBD_ARTI->refresh();
    m_listeLue = true;
}

bool FPRIX::placerListe(const QString &code)
{
    lireListe();
    m_aPlacer.clear();
    db::Recordset *rs = DBD_ARTI->recordset();
    if (!rs || (rs->bof() && rs->eof()))
        return false;
    const db::Bookmark avant = DBD_ARTI->hasRecord() ? rs->bookmark() : db::Bookmark();
    db::Bookmark trouve;
    if (rs->findFirst(QStringLiteral("TARTI_CODART >= ?"), {code})) {
        trouve = rs->bookmark();
    } else {
        rs->moveLast();
        trouve = rs->bookmark();
    }
    ui::allerAuTrouve(DBG_ListeArti, DBD_ARTI, avant, trouve);
    return DBD_ARTI->value(QStringLiteral("TARTI_CODART")).toString() == code;
}

FPRIX::Code FPRIX::lireCode(const QString &code, QString *libelle, QString *unite)
{
    core::Context &c = core::ctx();
    db::Database *stock = m_listeLue ? nullptr : DBD_ARTI->database();
    if (stock) {
        // The family table's key and the article's row in one statement: one read lock of the
        // stock file on SQLite, one round trip on PostgreSQL.
        const db::ResultRows rows =
            c.Rs_TFAM ? stock->readRows(kFamilleOuArticle, {code, code}) : stock->readRows(kArticle, {code});
        int article = -1;
        for (int i = 0; i < rows.size(); ++i) {
            if (rows.value(i, 0).toInt() == kLigneFamille)
                return Code::Famille;
            // The code as typed, whatever the engine's comparison of texts.
            if (article < 0 && rows.value(i, 1).toString() == code)
                article = i;
        }
        if (article >= 0) {
            *libelle = rows.value(article, 2).toString();
            *unite = rows.value(article, 3).toString();
            m_aPlacer = code;
            return Code::Article;
        }
    } else if (c.Rs_TFAM && c.Rs_TFAM->seek(QStringLiteral("="), {code})) {
        return Code::Famille;
    }
    if (!placerListe(code))
        return Code::Inconnu;
    *libelle = DBD_ARTI->value(QStringLiteral("TARTI_LIBART")).toString();
    *unite = DBD_ARTI->value(QStringLiteral("TARTI_UNST_LIB")).toString();
    return Code::Article;
}

void FPRIX::confirmer(const QString &code, const QString &libelle, const QString &unite)
{
    // The code is mostly the one typed, the label and unit often those shown (the same article
    // confirmed again): none is laid out again when its field shows it already.
    CTX_Codart->showText(code, -1);
    CTL_LIBART->showText(libelle, -1);
    CTL_UNITE->showText(unite, -1);
    m_article = code;
}

void FPRIX::CTX_Codart_KeyPress_Enter()
{
    if (m_controle)
        return;
    m_controle = true;
    bool avancer = false;
    piege("ctx_codart_keypress", [&] {
        core::Context &c = core::ctx();
        const QString code = CTX_Codart->text();
        if (code.isEmpty()) {
            CTL_LIBART->clear();
            CTL_UNITE->clear();
            m_article.clear();
            return;
        }
        QString libelle;
        QString unite;
        const Code lu = lireCode(code, &libelle, &unite);
        if (lu == Code::Famille) {
            c.Appel_CodArt = code;
            ouvrirFCOMPART();
            CTX_Codart->setFocus();
            CTX_Codart_GotFocus();
            return;
        }
        if (lu == Code::Article) {
            confirmer(code, libelle, unite); // the label and unit replaced, not emptied first
            avancer = true;
        } else {
            CTL_LIBART->clear();
            CTL_UNITE->clear();
            m_article.clear();
            forms::beep();
            montrerListe();
        }
    });
    m_controle = false;
    // On to the next control, which reads the article's bands as the field is left.
    if (avancer && CTX_Codart->hasFocus())
        focusNextChild();
}

void FPRIX::CTX_Codart_LostFocus()
{
    if (m_controle || !m_charge || m_dechargee)
        return;
    piege("ctx_codart_lostfocus", [&] {
        if (modificationsEnAttente()) {
            if (forms::messageBox(TRAD(QStringLiteral("Voulez-vous enregistrer votre saisie précédente?")),
                                  QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes)
                enregistrerEnAttente();
            else
                DBG_PRIX->reload(); // what was typed is dropped
            DBG_PRIX->setChangeMade(false);
        }
        // A code typed and left without Enter is checked as Enter checks it: the bands shown
        // and written are always those of an article confirmed or picked.
        // Not on the way to Quitter, though: that closes the window, with no list in its way.
        const QString code = CTX_Codart->text();
        const bool versQuitter = dedans(QApplication::focusWidget(), Cmd_Quitter);
        if (!code.isEmpty() && code != m_article && !listeVisible() && !versQuitter)
            CTX_Codart_KeyPress_Enter();
        if (m_article.isEmpty() || CTX_Codart->text() != m_article) {
            viderTranches();
            return;
        }
        if (listeVisible())
            return;
        chargerTranches();
        if (!dedans(QApplication::focusWidget(), DBG_PRIX) &&
            !dedans(QApplication::focusWidget(), Cmd_Quitter))
            DBG_PRIX->setFocus();
    });
}

void FPRIX::chargerTranches()
{
    DBD_PRIX->setRecordSource(sourceTranches(), {m_article});
    DBG_PRIX->reload();
    if (m_niveau < core::Acces_Complet)
        DBG_PRIX->setReadOnly(true);
}

void FPRIX::viderTranches()
{
    m_article.clear();
    // No article, no bands: the grid is emptied without a statement (on PostgreSQL a reading
    // transaction opened and ended for nothing), the source left as one that gives no row.
    DBD_PRIX->setRecordSource(kAucuneTranche);
    DBG_PRIX->showNoRows();
    DBG_PRIX->setReadOnly(true);
    if (m_niveau >= core::Acces_Complet)
        DBG_PRIX->setReadOnly(false); // unlocked again at the next reload with an article
}

bool FPRIX::ligneVide(int row) const
{
    for (int c = 1; c < kCode; ++c)
        if (!DBG_PRIX->cellText(row, c).isEmpty())
            return false;
    return DBG_PRIX->isNewRow(row);
}

bool FPRIX::modificationsEnAttente() const
{
    for (int row = 1; row <= DBG_PRIX->maxRows(); ++row)
        if (DBG_PRIX->rowChanged(row))
            return true;
    return false;
}

void FPRIX::enregistrerEnAttente()
{
    if (!core::Ecriture_Autorisee(this))
        return;
    if (DBG_PRIX->editMode())
        DBG_PRIX->setEditMode(false);
    for (int row = 1; row <= DBG_PRIX->maxRows(); ++row)
        if (DBG_PRIX->rowChanged(row) && !DBG_PRIX->writeRow(row))
            return;
}

// --- The article list

void FPRIX::DBG_ListeArti_Choix()
{
    if (!DBD_ARTI->hasRecord())
        return;
    confirmer(DBD_ARTI->value(QStringLiteral("TARTI_CODART")).toString(),
              DBD_ARTI->value(QStringLiteral("TARTI_LIBART")).toString(),
              DBD_ARTI->value(QStringLiteral("TARTI_UNST_LIB")).toString());
    cacherListe();
    CTX_Codart->setFocus();
}

void FPRIX::DBG_ListeArti_KeyDown(int *keyCode)
{
    const int k = *keyCode;
    piege("dbg_listearti_keydown", [&] {
        if (k == forms::KeyReturn) {
            *keyCode = 0;
            DBG_ListeArti_Choix();
            return;
        }
        QChar ch;
        if ((k >= 'A' && k <= 'Z') || (k >= '0' && k <= '9'))
            ch = QChar(k);
        else if (k >= 96 && k <= 105) // the numeric keypad's digits
            ch = QChar('0' + (k - 96));
        if (ch.isNull())
            return;
        *keyCode = 0;
        placerListe(QString(ch));
    });
}

void FPRIX::Cmd_Op_ListeArti_Click(int index)
{
    piege("cmd_op_listearti_click", [&] {
        ui::Recherche_Liste(DBD_ARTI, DBG_ListeArti, index);
        DBG_ListeArti->setFocus();
    });
}

void FPRIX::Cmd_Fermer_ListeArti_Click()
{
    cacherListe();
    CTX_Codart->setFocus();
}

void FPRIX::Cmd_Lst_Codart_Click()
{
    CTX_Codart->setFocus();
    QCoreApplication::processEvents();
    CTX_Codart_KeyDown_F4();
}

// --- The band grid

void FPRIX::nouvelle_tranche()
{
    const int last = DBG_PRIX->maxRows();
    if (!(last >= 1 && ligneVide(last)) && !DBG_PRIX->addRow())
        return;
    const int row = DBG_PRIX->maxRows();
    DBG_PRIX->setCellText(row, kCode, m_article);
    DBG_PRIX->setFocus();
    DBG_PRIX->setActiveCell(row, 1);
}

void FPRIX::ligneModifiee(int row, int)
{
    // A new line belongs to the article shown, whatever the field holds meanwhile.
    if (DBG_PRIX->isNewRow(row) && DBG_PRIX->cellText(row, kCode) != m_article)
        DBG_PRIX->setCellText(row, kCode, m_article);
}

void FPRIX::DBG_PRIX_GotFocus()
{
    if (CTX_Codart->text().isEmpty() || m_article.isEmpty() || CTX_Codart->text() != m_article) {
        forms::beep();
        CTX_Codart->setFocus();
        return;
    }
    if (DBG_PRIX->knownRows() == 1 && ligneVide(1))
        nouvelle_tranche();
}

void FPRIX::DBG_PRIX_KeyDown(int *keyCode, Qt::KeyboardModifiers modifiers)
{
    piege("dbg_prix_keydown", [&] {
        const int row = DBG_PRIX->activeRow();
        const int col = DBG_PRIX->activeCol();
        if (row < 1)
            return;
        if (*keyCode == forms::KeyDelete) {
            if (!DBG_PRIX->isBlockSelected() && !(modifiers & Qt::ShiftModifier))
                return; // Delete in a cell clears it
            *keyCode = 0;
            if (!core::Ecriture_Autorisee(this))
                return;
            if (!DBG_PRIX->isBlockSelected())
                DBG_PRIX->selectBlock(row, 0, row, DBG_PRIX->maxCols());
            const QRect block = DBG_PRIX->block();
            DBG_PRIX->setRedraw(false);
            const bool supprime = DBG_PRIX->deleteRows(block.top(), block.bottom());
            DBG_PRIX->setRedraw(true);
            DBG_PRIX->clearBlock();
            if (supprime && DBG_PRIX->maxRows() == 1 && ligneVide(1))
                nouvelle_tranche();
            else if (supprime)
                DBG_PRIX->setActiveCell(std::min(block.top(), DBG_PRIX->maxRows()), 1);
            return;
        }
        const bool enter = *keyCode == forms::KeyReturn;
        if (enter)
            for (int c = 1; c <= DBG_PRIX->maxCols(); ++c)
                DBG_PRIX->markCellChanged(row, c);
        if (row == DBG_PRIX->maxRows() && ((enter && col == kPrix2) || *keyCode == forms::KeyDown)) {
            *keyCode = 0;
            if (DBG_PRIX->editMode())
                DBG_PRIX->setEditMode(false);
            if (DBG_PRIX->cellValue(row, kPlafond).toDouble() != 0) {
                nouvelle_tranche();
            } else {
                forms::beep();
                DBG_PRIX->setActiveCell(row, 1);
            }
        }
    });
}

void FPRIX::DBG_PRIX_Click(int row, int col)
{
    if (row < 1)
        return;
    if (col == 0) {
        DBG_PRIX->setEditMode(false);
        DBG_PRIX->setEditModePermanent(false);
        return;
    }
    if (DBG_PRIX->isBlockSelected())
        DBG_PRIX->clearBlock();
    DBG_PRIX->setEditModePermanent(true);
}

void FPRIX::DBG_PRIX_LeaveCell(int row, int, int newRow, int newCol, bool *cancel)
{
    if (row != DBG_PRIX->maxRows() || newRow == row || newRow < 1 || !DBG_PRIX->isNewRow(row) ||
        DBG_PRIX->cellValue(row, kPlafond).toDouble() != 0)
        return;
    if (newRow > row) {
        forms::beep();
        *cancel = true;
        return;
    }
    // Upwards: the empty last line goes (it is in no table yet), once the move in progress is
    // over; the cursor then goes where the user sent it.
    *cancel = true;
    QTimer::singleShot(0, this, [this, row, newRow, newCol] {
        if (row != DBG_PRIX->maxRows() || !DBG_PRIX->isNewRow(row) ||
            DBG_PRIX->cellValue(row, kPlafond).toDouble() != 0)
            return;
        DBG_PRIX->deleteRows(row, row);
        DBG_PRIX->setActiveCell(std::min(newRow, DBG_PRIX->maxRows()), std::max(newCol, 1));
    });
}

void FPRIX::DBG_PRIX_LostFocus()
{
    // Once the focus has settled: the grid's cell editor is closing meanwhile.
    QTimer::singleShot(0, this, [this] {
        const int row = DBG_PRIX->maxRows();
        if (row > 1 && DBG_PRIX->isNewRow(row) && DBG_PRIX->cellValue(row, kPlafond).toDouble() == 0 &&
            !dedans(QApplication::focusWidget(), DBG_PRIX))
            DBG_PRIX->deleteRows(row, row);
    });
}

void FPRIX::focusChanged(QWidget *old, QWidget *now)
{
    if (!m_charge || m_dechargee)
        return;
    if (dedans(now, this) || !now) {
        const bool grilleAvant = dedans(old, DBG_PRIX);
        const bool grilleApres = dedans(now, DBG_PRIX);
        if (old == CTX_Codart && now != CTX_Codart)
            CTX_Codart_LostFocus();
        if (grilleAvant && !grilleApres && now)
            piege("dbg_prix_lostfocus", [&] { DBG_PRIX_LostFocus(); });
        if (!grilleAvant && grilleApres && QApplication::focusWidget() == now)
            piege("dbg_prix_gotfocus", [&] { DBG_PRIX_GotFocus(); });
        if (now == CTX_Codart && old != CTX_Codart)
            CTX_Codart_GotFocus();
    }
}

bool FPRIX::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    if (watched == CTX_Codart) {
        if (key->key() == Qt::Key_F4) {
            CTX_Codart_KeyDown_F4();
            return true;
        }
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            CTX_Codart_KeyPress_Enter();
            return true;
        }
    } else if (watched == DBG_ListeArti->view() && key->key() == Qt::Key_Escape) {
        Cmd_Fermer_ListeArti_Click();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void ouvrirFPRIX()
{
    const auto &ouvre = core::services().ouvre_stock;
    if (!ouvre || !ouvre())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    FPRIX window(QApplication::activeWindow());
    const bool charge = window.Form_Load();
    if (!charge) {
        while (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
        return;
    }
    window.exec();
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}

} // namespace reference
