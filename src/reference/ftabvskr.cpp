#include "reference/ftabvskr.h"
#include "forms/widgets.h"

#include "core/context.h"
#include "core/errors.h"
#include "core/rights.h"
#include "core/trad.h"
#include "db/database.h"
#include "db/sqlquote.h"
#include "forms/containers.h"
#include "forms/keys.h"
#include "forms/messages.h"
#include "forms/recordcontrol.h"
#include "reference/codetables.h"
#include "ui/appearance.h"
#include "ui/focus.h"
#include "ui/formdata.h"
#include "ui/menulighting.h"

#include <QApplication>
#include <QColorDialog>
#include <QCoreApplication>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace reference {

using forms::BoundGrid;
using forms::CellType;

// --- Rules

QString completerImputation(const QString &code)
{
    const QString trimmed = code.trimmed();
    if (code.isEmpty() || trimmed.size() >= 6)
        return code;
    return QString(trimmed + QStringLiteral("000000")).left(6);
}

QString completerCompteTVA(const QString &compte)
{
    if (compte.isEmpty() || compte.size() >= 6)
        return compte;
    return QString(compte + QStringLiteral("000000")).left(6);
}

namespace {
// The numeric value of a cell's text, 0 when it holds none.
double valeur(const QString &text)
{
    bool ok = false;
    const double v = QString(text).replace(QLatin1Char(','), QLatin1Char('.')).trimmed().toDouble(&ok);
    return ok ? v : 0;
}
} // namespace

std::optional<QString> libelleConditionPaiement(const QString &jours, bool finDeMois, const QString &le)
{
    if (valeur(jours) == 0)
        return std::nullopt;
    const QString d = jours.trimmed() + QStringLiteral(" jours");
    const QString f = finDeMois ? QStringLiteral(" FDM") : QString();
    const QString l = valeur(le) != 0 ? QStringLiteral(" le ") + le.trimmed() : QString();
    if (f.isEmpty() && l.isEmpty())
        return d + QStringLiteral(" net");
    return d + f + l;
}

bool codePereValide(db::Database &database, const QString &tableParent, const QString &pere)
{
    if (pere == QLatin1String("*"))
        return true;
    if (pere.isEmpty())
        return false;
    const QString table = db::checkedName(tableParent);
    return database.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %1_CODE = ?").arg(table), {pere})
               .toLongLong() > 0;
}

bool etatReserve(const QString &code)
{
    static const QStringList reserves{QStringLiteral(" "), QStringLiteral("N"), QStringLiteral("P"),
                                      QStringLiteral("V"), QStringLiteral("F"), QStringLiteral("S")};
    return reserves.contains(code);
}

int affairesDansEtat(db::Database &database, const QString &code)
{
    return int(database.scalar(QStringLiteral("SELECT COUNT(*) FROM TAFF WHERE TAFF_Etat = ?"), {code})
                   .toLongLong());
}

std::optional<QString> refusSuppressionEtat(db::Database &database, const QString &code)
{
    if (etatReserve(code))
        return core::TRAD(QStringLiteral("Cette ligne ne peut pas être supprimée"));
    if (code.isEmpty())
        return std::nullopt;
    const int n = affairesDansEtat(database, code);
    if (n > 0)
        return QStringLiteral(" ") + QString::number(n) +
               core::TRAD(QStringLiteral(" affaires sont dans l'état ")) + code +
               core::TRAD(QStringLiteral(" : Suppression impossible"));
    return std::nullopt;
}

qint64 valeurCouleur(const QColor &color)
{
    return qint64(color.red()) + 256 * qint64(color.green()) + 65536 * qint64(color.blue());
}

QColor couleurDeValeur(const QString &text)
{
    bool ok = false;
    const qint64 v = text.trimmed().toLongLong(&ok);
    if (!ok || v < 0 || v > 0xFFFFFF)
        return QColor();
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

// --- The window

namespace {
using forms::named;

forms::RecordControl *control(QObject *parent, const char *name, const QString &source, bool table = true)
{
    auto *c = new forms::RecordControl(parent);
    c->setObjectName(QString::fromLatin1(name));
    c->setRecordSource(source);
    c->setRecordsetType(table ? db::RecordsetType::Table : db::RecordsetType::Dynaset);
    return c;
}

BoundGrid::Column text(const char *field, const char *caption, int maxLength)
{
    return {QString::fromLatin1(field), QString::fromUtf8(caption), CellType::Edit, maxLength, 0, 0};
}
BoundGrid::Column typed(const char *field, const char *caption, CellType type, int decimals = 0)
{
    return {QString::fromLatin1(field), QString::fromUtf8(caption), type, 0, decimals, 0};
}

constexpr int kSwatch = 11;
} // namespace

FTABVSKR::FTABVSKR(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FTABVSKR"));
    setWindowTitle(QStringLiteral("VOLSKAR: Tables de codification"));
    setModal(true);

    DBD_TFIA = control(this, "DBD_TFIA", QStringLiteral("TFIA"));
    DBD_TCAT = control(this, "DBD_TCAT", QStringLiteral("TCAT"));
    DBD_TTVA = control(this, "DBD_TTVA", QStringLiteral("TTVA"));
    DBD_TCDP = control(this, "DBD_TCDP", QStringLiteral("TCDP"));
    DBD_TIMP = control(this, "DBD_TIMP", QStringLiteral("TIMP"));
    DBD_TMTR = control(this, "DBD_TMTR", QStringLiteral("TMTR"));
    DBD_TTRA = control(this, "DBD_TTRA", QStringLiteral("TTRA"));
    DBD_PAYS = control(this, "DBD_PAYS", QStringLiteral("TPAYS"));
    DBD_TTYP = control(this, "DBD_TTYP", QStringLiteral("TTYP"));
    DBD_TCAL = control(this, "DBD_TCAL", QStringLiteral("TCAL"));
    DBD_STAT1 = control(this, "DBD_STAT1", QStringLiteral("TSTAT1"));
    DBD_STAT2 = control(this, "DBD_STAT2", QStringLiteral("TSTAT2"));
    DBD_STAT3 = control(this, "DBD_STAT3", QStringLiteral("TSTAT3"));
    DBD_ETAT = control(this, "DBD_ETAT", QStringLiteral("select * from TETAT order by TETAT_ORDRE"), false);

    auto *layout = new QVBoxLayout(this);
    SST_Onglet = named<forms::TabControl>(this, QStringLiteral("SST_Onglet"));
    layout->addWidget(SST_Onglet);

    // One tab of a single table: its frame and its grid.
    const auto tab = [this](const char *caption, const char *frameCaption) {
        auto *page = new QWidget;
        auto *pageLayout = new QVBoxLayout(page);
        auto *frame = named<QGroupBox>(page, QStringLiteral("Frm1_TAB"));
        frame->setProperty("Index", int(m_frames.size()));
        frame->setTitle(QString::fromUtf8(frameCaption));
        new QVBoxLayout(frame);
        pageLayout->addWidget(frame);
        m_frames.append(frame);
        SST_Onglet->addTab(page, QString::fromUtf8(caption));
        return frame;
    };
    const auto place = [](QGroupBox *frame, BoundGrid *grid) { frame->layout()->addWidget(grid); };

    QGroupBox *f = tab("&Fiabilité", "Table des niveaux de fiabilité");
    DBG_TFIA = makeGrid(f, "DBG_TFIA", DBD_TFIA,
                        {text("TFIA_Code", "Code", 1), text("TFIA_libelle", "Libellé", 30)});
    place(f, DBG_TFIA);
    f = tab("Categ. de &clients", "Table des catégories de clients");
    DBG_TCAT = makeGrid(f, "DBG_TCAT", DBD_TCAT,
                        {text("TCAT_CODE", "Code", 3), text("TCAT_Libelle", "Libellé", 20)});
    place(f, DBG_TCAT);
    f = tab("Code T&VA", "Table des codes TVA");
    DBG_TTVA = makeGrid(f, "DBG_TTVA", DBD_TTVA,
                        {text("TTVA_Code", "Code", 1), typed("TTVA_Taux", "Taux", CellType::Float, 2),
                         text("TTVA_Compte", "N° de compte sur produits", 60),
                         text("TTVA_CompteEsc", "N° compte sur escompte", 60)});
    place(f, DBG_TTVA);
    f = tab("Cond. de &paiement", "Table des conditions de paiement");
    DBG_TCDP = makeGrid(f, "DBG_TCDP", DBD_TCDP,
                        {text("TCDP_CODE", "Code", 3), typed("TCDP_Jours", "Nb Jours", CellType::Integer),
                         typed("TCDP_FDM", "FDM", CellType::CheckBox),
                         typed("TCDP_le", "Le", CellType::Integer), text("TCDP_Libelle", "Libellé", 20)});
    place(f, DBG_TCDP);
    f = tab("&Imputations", "Table des imputations comptables");
    DBG_TIMP = makeGrid(f, "DBG_TIMP", DBD_TIMP,
                        {text("TIMP_CODE", "Code", 6), text("TIMP_libelle", "Libellé", 30),
                         typed("TIMP_Detaille", "Detaillé", CellType::CheckBox)});
    place(f, DBG_TIMP);
    f = tab("&Modes d'e&xpédition", "Table des modes d'expédition");
    DBG_TMTR = makeGrid(f, "DBG_TMTR", DBD_TMTR,
                        {text("TMTR_CODE", "Code", 2), text("TMTR_Libelle", "Libellé", 30)});
    place(f, DBG_TMTR);
    f = tab("&Transporteurs", "Table des transporteurs");
    DBG_TTRA = makeGrid(f, "DBG_TTRA", DBD_TTRA,
                        {text("TTRA_Code", "Code", 12), text("TTRA_Libelle", "Libellé", 30)});
    place(f, DBG_TTRA);
    f = tab("Pa&ys", "Table des pays");
    DBG_TPAYS = makeGrid(f, "DBG_TPAYS", DBD_PAYS,
                         {text("TPAYS_CODE", "Code", 3), text("TPAYS_LIBELLE", "Libellé", 50),
                          text("TPAYS_Zone", "Zone géo.", 3)});
    place(f, DBG_TPAYS);
    f = tab("Types de tra&vaux", "Table des types de travaux");
    DBG_TYP = makeGrid(f, "DBG_TYP", DBD_TTYP,
                       {text("TTYP_Code", "Code", 3), text("TTYP_LIBELLE", "Libellé", 50),
                        typed("TTYP_PERIOD", "Périodicité", CellType::Integer)});
    place(f, DBG_TYP);
    f = tab("Co&mmerciaux", "Table des commerciaux");
    DBG_CAL = makeGrid(f, "DBG_CAL", DBD_TCAL,
                       {text("TCAL_CODE", "Code", 10), text("TCAL_NOM", "Nom", 50),
                        text("TCAL_TEL", "Tel.", 20), text("TCAL_MAIL", "Mail", 60)});
    place(f, DBG_CAL);

    // The statistics levels side by side, each under its label.
    {
        auto *page = new QWidget;
        auto *row = new QHBoxLayout(page);
        const auto level = [&](const char *label, QLabel **caption) {
            auto *column = new QVBoxLayout;
            *caption = named<QLabel>(page, QString::fromLatin1(label));
            column->addWidget(*caption);
            row->addLayout(column);
            return column;
        };
        QVBoxLayout *c1 = level("CTL_STAT1", &CTL_STAT1);
        DBG_STAT1 = makeGrid(page, "DBG_STAT1", DBD_STAT1,
                             {text("TSTAT1_CODE", "Code", 60), text("TSTAT1_LIBELLE", "Libellé", 60)});
        c1->addWidget(DBG_STAT1);
        QVBoxLayout *c2 = level("CTL_STAT2", &CTL_STAT2);
        DBG_STAT2 = makeGrid(page, "DBG_STAT2", DBD_STAT2,
                             {text("TSTAT2_CODE", "Code", 60), text("TSTAT2_LIBELLE", "Libellé", 60),
                              text("TSTAT2_PERE", "Code père ou *", 60)});
        c2->addWidget(DBG_STAT2);
        QVBoxLayout *c3 = level("CTL_STAT3", &CTL_STAT3);
        DBG_STAT3 = makeGrid(page, "DBG_STAT3", DBD_STAT3,
                             {text("TSTAT3_CODE", "Code", 60), text("TSTAT3_LIBELLE", "Libellé", 60),
                              text("TSTAT3_PERE", "Code père ou *", 60)});
        c3->addWidget(DBG_STAT3);
        SST_Onglet->addTab(page, QStringLiteral("Codes st&at."));
    }
    {
        auto *page = new QWidget;
        auto *pageLayout = new QVBoxLayout(page);
        DBG_ETAT = makeGrid(page, "DBG_ETAT", DBD_ETAT,
                            {typed("TETAT_Ordre", "Ordre", CellType::Integer),
                             text("TETAT_CODE", "Code", 3),
                             text("TETAT_Libelle", "Libellé", 50),
                             typed("TETAT_Bloque_ACR", "Accusé", CellType::CheckBox),
                             typed("TETAT_Bloque_BL", "BL", CellType::CheckBox),
                             typed("TETAT_Bloque_Fact", "Fact.", CellType::CheckBox),
                             typed("TETAT_Bloque_SaiHeu", "Saisie heures", CellType::CheckBox),
                             typed("TETAT_Bloque_DeStk", "Déstock", CellType::CheckBox),
                             typed("TETAT_Bloque_CdeSpe", "Cdes spé.", CellType::CheckBox),
                             text("TETAT_Couleur", "Code couleur", 60),
                             {QString(), QString(), CellType::StaticText, 0, 0, 0}});
        pageLayout->addWidget(DBG_ETAT);
        SST_Onglet->addTab(page, QStringLiteral("&Etats affaires SM"));
        connect(DBG_ETAT, &BoundGrid::rowLoaded, this,
                [this](int row) { piege("DBG_ETAT_RowLoaded", [&] { etatLu(row); }); });
    }

    Cdl_couleur = named<QColorDialog>(this, QStringLiteral("Cdl_couleur"));
    Cdl_couleur->setOption(QColorDialog::DontUseNativeDialog);

    Frm_Boutons_Barre = named<forms::PictureBox>(this, QStringLiteral("Frm_Boutons_Barre"));
    auto *bar = new QHBoxLayout(Frm_Boutons_Barre);
    Cmd_Quitter = named<QPushButton>(Frm_Boutons_Barre, QStringLiteral("Cmd_Quitter"));
    Cmd_Quitter->setText(QStringLiteral("&Quit"));
    Cmd_Quitter->setAutoDefault(false);
    bar->addStretch();
    bar->addWidget(Cmd_Quitter);
    layout->addWidget(Frm_Boutons_Barre);

    connect(Cmd_Quitter, &QPushButton::clicked, this, &FTABVSKR::Cmd_Quitter_Click);
    connect(SST_Onglet, &forms::TabControl::tabClicked, this, &FTABVSKR::SST_Onglet_Click);
    connect(qApp, &QApplication::focusChanged, this, &FTABVSKR::focusChanged);
    resize(900, 560);
}

// The focus watch goes first: hiding the dialog in its own destructor moves the focus, and the
// slot must not run on a window already half destroyed.
FTABVSKR::~FTABVSKR()
{
    disconnect(qApp, &QApplication::focusChanged, this, &FTABVSKR::focusChanged);
    forms::silenceGrids(this);
}

BoundGrid *FTABVSKR::makeGrid(QWidget *parent, const char *name, forms::RecordControl *source,
                              const QList<BoundGrid::Column> &columns)
{
    auto *grid = named<BoundGrid>(parent, QString::fromLatin1(name));
    grid->setColumns(columns);
    grid->setDataSource(source);
    grid->setEditModePermanent(true);
    connect(grid, &forms::GridBase::cellClicked, this,
            [this, grid](int row, int col) { piege("Grille_Click", [&] { Grille_Click(grid, row, col); }); });
    connect(grid, &forms::GridBase::keyDown, this,
            [this, grid](int *keyCode, Qt::KeyboardModifiers modifiers) {
                piege("Grille_KeyDown", [&] { Grille_KeyDown(grid, keyCode, modifiers); });
            });
    connect(grid, &BoundGrid::writeRefused, this,
            [this, grid](int row, BoundGrid::Refusal refusal, const QString &description) {
                piege("Grille_Error", [&] { Grille_Refus(grid, row, refusal, description); });
            });
    connect(grid, &forms::SpreadGrid::leaveCell, this,
            [this, grid](int row, int col, int newRow, int newCol, bool *cancel) {
                piege("Grille_LeaveCell", [&] { leaveCell(grid, row, col, newRow, newCol, cancel); });
            });
    connect(grid, &forms::SpreadGrid::change, this,
            [this, grid](int row, int col) { piege("Grille_Change", [&] { cellChanged(grid, row, col); }); });
    return grid;
}

template <typename F> void FTABVSKR::piege(const char *procedure, F f)
{
    try {
        f();
    } catch (const std::exception &) {
        core::showTrap(core::trapText(QStringLiteral("Proc. FTAB/") + QLatin1String(procedure),
                                      core::currentErrorInfo()));
    }
}

QList<BoundGrid *> FTABVSKR::grilles() const
{
    return {DBG_TFIA,  DBG_TCAT, DBG_TTVA, DBG_TCDP,  DBG_TIMP,  DBG_TMTR,  DBG_TTRA,
            DBG_TPAYS, DBG_TYP,  DBG_CAL,  DBG_STAT1, DBG_STAT2, DBG_STAT3, DBG_ETAT};
}

BoundGrid *FTABVSKR::grilleOnglet(int tab) const
{
    const QList<BoundGrid *> all = grilles();
    if (tab >= 0 && tab <= 9)
        return all.at(tab);
    if (tab == 10)
        return DBG_STAT1;
    if (tab == 11)
        return DBG_ETAT;
    return nullptr;
}

void FTABVSKR::Form_Load()
{
    // Each step is trapped on its own: a table that cannot be read leaves its grid empty, the
    // rest of the editor (its rights first of all) is set up all the same.
    core::Context &c = core::ctx();
    piege("Form_Load", [&] {
        ui::Dimensionner_Form(this);
        ui::Init_Data_Form(this, c.Db_Appli.get());
    });
    setWindowTitle(windowTitle() + QString(17, QLatin1Char(' ')) + c.Rep_Donnees);
    DBG_ETAT->setHeadingSpans({{4, 9, core::TRAD(QStringLiteral("Blocages automatiques"))}});
    for (BoundGrid *grid : grilles())
        piege("Form_Load", [&] { grid->reload(); });
    piege("Form_Load", [&] { ui::Sep_Decimal_Grilles(this); });
    CTL_STAT1->setText(c.ParamG_LibStat1);
    CTL_STAT2->setText(c.ParamG_LibStat2);
    CTL_STAT3->setText(c.ParamG_LibStat3);
    SST_Onglet->setCurrentIndex(0);
    qint16 level = core::Acces_Lecture;
    piege("Form_Load",
          [&] { level = core::Appliquer_Droits(c.Db_Appli.get(), this, QStringLiteral("M_TAB")); });
    if (level < core::Acces_Complet)
        for (BoundGrid *grid : grilles())
            grid->setReadOnly(true);
    Cmd_Quitter->setVisible(true);
    Cmd_Quitter->setEnabled(true);
    piege("Form_Load", [&] { ui::Aspect_Plat(this); });
    m_loaded = true;
}

void FTABVSKR::Form_Activate()
{
    piege("form_activate", [&] {
        if (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
        ui::Activation_Form(this, core::ctx().Rep_Appli + core::ctx().Nom_Appli);
        for (forms::RecordControl *rc :
             {DBD_TFIA, DBD_TCAT, DBD_TTVA, DBD_TCDP, DBD_TIMP, DBD_TMTR, DBD_TTRA, DBD_TTYP, DBD_TCAL}) {
            db::Recordset *rs = rc->recordset();
            if (rs && rs->type() == db::RecordsetType::Table && rs->index().isEmpty())
                rs->setIndex(QStringLiteral("PrimaryKey"));
        }
        ui::Couleurs_Boutons(this);
    });
}

void FTABVSKR::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && m_loaded)
        Form_Activate();
}

void FTABVSKR::SST_Onglet_Click(int previousTab)
{
    // The row being edited on the tab left is written now rather than left pending.
    if (BoundGrid *left = grilleOnglet(previousTab)) {
        const QList<BoundGrid *> pageGrids = previousTab == 10
                                                 ? QList<BoundGrid *>{DBG_STAT1, DBG_STAT2, DBG_STAT3}
                                                 : QList<BoundGrid *>{left};
        for (BoundGrid *g : pageGrids)
            piege("SST_Onglet_Click", [&] { ecrireEnAttente(g); });
    }
    try {
        QCoreApplication::processEvents();
        BoundGrid *grid = grilleOnglet(SST_Onglet->currentIndex());
        if (!grid)
            return;
        grid->setActiveCell(1, 1);
        grid->setFocus();
    } catch (const std::exception &) {
        // The positioning is a convenience; the tab is usable without it.
    }
}

bool FTABVSKR::pereAccepte(BoundGrid *grid, int row)
{
    if ((grid != DBG_STAT2 && grid != DBG_STAT3) || m_messagePere || !grid->rowHasData(row))
        return true;
    db::Database *d = core::ctx().Db_Appli.get();
    const bool level2 = grid == DBG_STAT2;
    if (!d || codePereValide(*d, level2 ? QStringLiteral("TSTAT1") : QStringLiteral("TSTAT2"),
                             grid->cellText(row, 3)))
        return true;
    m_messagePere = true;
    forms::messageBox(
        core::TRAD(QStringLiteral("Le code père doit être égal a * ou exister dans la table ")) +
        (level2 ? CTL_STAT1 : CTL_STAT2)->text());
    m_messagePere = false;
    return false;
}

bool FTABVSKR::ecrireEnAttente(BoundGrid *grid)
{
    if (grid->editMode())
        grid->setEditMode(false);
    for (int row = 1; row <= grid->maxRows(); ++row) {
        if (!grid->rowChanged(row))
            continue;
        if (!pereAccepte(grid, row)) {
            grid->setActiveCell(row, 3);
            return false;
        }
        if (!grid->writeRow(row))
            return false;
    }
    return true;
}

void FTABVSKR::Cmd_Quitter_Click()
{
    bool done = false;
    piege("Cmd_Quitter_Click", [&] {
        for (BoundGrid *grid : grilles())
            if (!ecrireEnAttente(grid)) {
                // The refused row's tab is shown, the cursor on the row.
                for (int tab = 0; tab < SST_Onglet->count(); ++tab)
                    if (SST_Onglet->widget(tab)->isAncestorOf(grid) && tab != SST_Onglet->currentIndex())
                        SST_Onglet->setCurrentIndex(tab);
                return;
            }
        init_tcat();
        init_tfia();
        init_tcdp();
        init_timp();
        init_ttva();
        done = true;
    });
    if (!done)
        return; // reported: the editor stays open
    piege("Cmd_Quitter_Click", [&] { ui::Liberer_Combos(this); });
    QDialog::accept();
}

void FTABVSKR::reject()
{
    Cmd_Quitter_Click();
}

void FTABVSKR::Grille_Click(BoundGrid *grid, int row, int col)
{
    if (row < 1)
        return;
    if (col == 0) {
        // A row heading: the whole row, ready for deletion.
        grid->setEditMode(false);
        grid->setEditModePermanent(false);
        return;
    }
    if (grid == DBG_ETAT && col == kSwatch) {
        DBG_ETAT_Couleur(row);
        return;
    }
    grid->clearBlock();
    if (grid->activeRow() != row || grid->activeCol() != col)
        return; // the move was refused: the cursor stays in its cell
    if (!grid->cellLocked(row, col)) {
        grid->setEditModePermanent(true);
        grid->setEditMode(true);
    }
}

void FTABVSKR::Grille_KeyDown(BoundGrid *grid, int *keyCode, Qt::KeyboardModifiers modifiers)
{
    // Escape gives up the changes of the active row, a row the table refused first of all.
    if (*keyCode == forms::KeyEscape) {
        const int row = grid->activeRow();
        if (row >= 1 && grid->rowChanged(row)) {
            *keyCode = 0;
            Abandonner_Ligne(grid);
        }
        return;
    }
    if (*keyCode != forms::KeyDelete)
        return;
    const bool shift = modifiers & Qt::ShiftModifier;
    if (!shift && !grid->isBlockSelected())
        return; // Delete in a cell clears it
    *keyCode = 0;
    Supprimer_Lignes(grid);
}

void FTABVSKR::Supprimer_Lignes(BoundGrid *grid)
{
    const auto finish = [grid] {
        grid->clearBlock();
        grid->setEditModePermanent(true);
    };
    if (!core::Ecriture_Autorisee(this)) {
        finish();
        return;
    }
    if (grid->editMode())
        grid->setEditMode(false);
    if (!grid->isBlockSelected() && grid->activeRow() >= 1)
        grid->selectBlock(grid->activeRow(), 0, grid->activeRow(), grid->maxCols());
    const QRect block = grid->block();
    if (block.isEmpty()) {
        finish();
        return;
    }
    const int first = block.top();
    const int last = block.bottom();
    if (grid == DBG_ETAT) {
        db::Database *d = core::ctx().Db_Appli.get();
        for (int row = first; row <= last; ++row) {
            if (grid->isNewRow(row) && !grid->rowHasData(row))
                continue;
            const std::optional<QString> refus =
                d ? refusSuppressionEtat(*d, grid->cellText(row, 2)) : std::nullopt;
            if (refus) {
                forms::messageBox(*refus);
                finish();
                return;
            }
        }
    }
    bool data = false;
    for (int row = first; row <= last && !data; ++row)
        data = grid->rowHasData(row);
    if (data && forms::messageBox(core::TRAD(QStringLiteral("Confirmez-vous la suppression?")),
                                  QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes) {
        finish();
        return;
    }
    grid->setRedraw(false);
    const bool deleted = grid->deleteRows(first, last);
    grid->setRedraw(true);
    if (deleted)
        grid->setActiveCell(std::min(first, grid->maxRows()), 1);
    finish();
}

namespace {
QString motifRefus(const BoundGrid *grid, const QString &description)
{
    // The engine names a column by its field, alone or after its table: the user knows it by
    // its heading.
    QString motif = description.trimmed();
    for (int col = 1; col <= grid->maxCols(); ++col) {
        const QString field = grid->fieldOf(col);
        const QString heading = grid->headerText(col).trimmed();
        if (field.isEmpty() || heading.isEmpty())
            continue;
        const QRegularExpression nom(QStringLiteral("\\b(?:\\w+\\.)?") + QRegularExpression::escape(field) +
                                         QStringLiteral("\\b"),
                                     QRegularExpression::CaseInsensitiveOption);
        motif.replace(nom, QStringLiteral("« ") + heading + QStringLiteral(" »"));
    }
    return motif;
}
} // namespace

void FTABVSKR::Grille_Refus(BoundGrid *grid, int row, BoundGrid::Refusal refusal, const QString &description)
{
    const QString lineEnd = QStringLiteral("\n\r");
    const QString head = core::TRAD(QStringLiteral("Erreur ligne ")) + QString::number(row);
    if (refusal == BoundGrid::Refusal::Deletion) {
        forms::messageBox(head + core::TRAD(QStringLiteral(": Ce code est utilisé.")) + lineEnd +
                          core::TRAD(QStringLiteral("La suppression n'a pu être effectuée.")));
    } else {
        // One message: the row, why the table refused it with the column as its heading names
        // it, and that nothing was written.
        forms::beep();
        const QString motif = motifRefus(grid, description);
        forms::messageBox(head +
                          (motif.isEmpty() ? core::TRAD(QStringLiteral(
                                                 ": Les données saisies sont incorrectes ou incompletes."))
                                           : QStringLiteral(" : ") + motif) +
                          lineEnd + core::TRAD(QStringLiteral("Votre saisie n'a pu être enregistrée.")));
    }
    grid->setActiveCell(row, 1);
}

void FTABVSKR::Abandonner_Ligne(BoundGrid *grid)
{
    // The row read again as the table holds it; a row not in the table goes.
    const int row = grid->activeRow();
    const int col = std::max(1, grid->activeCol());
    if (grid->editMode())
        grid->setEditMode(false);
    grid->reload();
    grid->setActiveCell(std::max(1, std::min(row, grid->maxRows())), col);
    grid->setEditModePermanent(true);
}

void FTABVSKR::leaveCell(BoundGrid *grid, int row, int col, int newRow, int, bool *cancel)
{
    if (row < 1)
        return;
    if (grid == DBG_CAL && newRow != row) {
        if (!grid->cellText(row, 1).isEmpty() && grid->cellText(row, 2).isEmpty()) {
            grid->setCellText(row, 2, QStringLiteral("XXXXXXXXX"));
            grid->markCellChanged(row, 2);
        }
    } else if (grid == DBG_TIMP && col == 1) {
        const QString code = grid->cellText(row, 1);
        const QString complete = completerImputation(code);
        if (complete != code) {
            grid->setCellText(row, 1, complete);
            grid->markCellChanged(row, 1);
        }
    } else if ((grid == DBG_STAT2 || grid == DBG_STAT3) && (col == 3 || newRow != row)) {
        if (!pereAccepte(grid, row))
            *cancel = true;
    }
}

void FTABVSKR::cellChanged(BoundGrid *grid, int row, int col)
{
    if (grid == DBG_TTVA) {
        if (col == 1 && grid->cellValue(row, 2).isNull()) {
            grid->setCellValue(row, 2, 0.0);
            grid->markCellChanged(row, 2);
        } else if (col == 3) {
            const QString compte = grid->cellText(row, 3);
            const QString complete = completerCompteTVA(compte);
            if (complete != compte) {
                grid->setCellText(row, 3, complete);
                grid->markCellChanged(row, 3);
            }
        }
    } else if (grid == DBG_TCDP && col >= 2 && col <= 4) {
        const std::optional<QString> label = libelleConditionPaiement(
            grid->cellText(row, 2), grid->cellValue(row, 3).toBool(), grid->cellText(row, 4));
        if (label) {
            grid->setCellText(row, 5, *label);
            grid->markCellChanged(row, 5);
        }
    }
}

void FTABVSKR::etatLu(int row)
{
    const bool reserve = etatReserve(DBG_ETAT->cellText(row, 2)) && !DBG_ETAT->isNewRow(row);
    DBG_ETAT->setCellLocked(row, 2, reserve);
    const QColor color = couleurDeValeur(DBG_ETAT->cellText(row, 10));
    DBG_ETAT->setCellBackColor(row, kSwatch, color);
    DBG_ETAT->setCellForeColor(row, kSwatch, color);
}

void FTABVSKR::DBG_ETAT_Couleur(int row)
{
    if (!core::Ecriture_Autorisee(this))
        return;
    if (DBG_ETAT->editMode())
        DBG_ETAT->setEditMode(false);
    const QColor was = couleurDeValeur(DBG_ETAT->cellText(row, 10));
    Cdl_couleur->setCurrentColor(was.isValid() ? was : QColor(Qt::white));
    if (Cdl_couleur->exec() != QDialog::Accepted)
        return;
    const QColor color =
        Cdl_couleur->selectedColor().isValid() ? Cdl_couleur->selectedColor() : Cdl_couleur->currentColor();
    DBG_ETAT->setCellBackColor(row, kSwatch, color);
    DBG_ETAT->setCellForeColor(row, kSwatch, color);
    DBG_ETAT->setCellText(row, 10, QString::number(valeurCouleur(color)));
    DBG_ETAT->markCellChanged(row, 10);
}

void FTABVSKR::focusChanged(QWidget *old, QWidget *now)
{
    // The carriers are read again whenever their grid gets the focus from elsewhere.
    const auto inside = [this](QWidget *w) { return w && (w == DBG_TTRA || DBG_TTRA->isAncestorOf(w)); };
    // A cell editor opening or closing moves the focus inside the grid: that is no arrival.
    if (!m_loaded || m_relecture || !inside(now) || !old || inside(old))
        return;
    m_relecture = true;
    piege("DBG_TTRA_GotFocus", [&] {
        if (DBG_TTRA->rowChanged(DBG_TTRA->activeRow()) && !DBG_TTRA->commitRow())
            return;
        const int row = DBG_TTRA->activeRow();
        const int col = DBG_TTRA->activeCol();
        DBG_TTRA->reload();
        DBG_TTRA->setActiveCell(std::max(1, std::min(row, DBG_TTRA->maxRows())), std::max(1, col));
    });
    m_relecture = false;
}

} // namespace reference
