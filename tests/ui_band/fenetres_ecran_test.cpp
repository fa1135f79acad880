// The routing, pre-invoice, invoice, credit-note, down-payment, standard-job and invoice-list
// windows fitted to a screen of 1280 x 1024 and of 1366 x 768 (two offscreen screens side by
// side, see ecrans.json), as the program opens them under the menu band: the window lies on the
// screen, every control it shows can be reached (inside its parents, or inside a scroll area that
// scrolls to it) and read, the line grid shows at least six columns, and the list grids show
// their dates and codes whole.
#include "core/context.h"
#include "core/menuvskr.h"
#include "core/routing.h"
#include "delivery/faccuse.h"
#include "delivery/faccustd.h"
#include "delivery/fbli.h"
#include "delivery/fblism.h"
#include "desktop/twips.h"
#include "exchange/fexvente.h"
#include "exchange/ftimex.h"
#include "forms/boundwidgets.h"
#include "forms/containers.h"
#include "forms/datagrid.h"
#include "forms/gridbase.h"
#include "forms/messages.h"
#include "forms/recordcontrol.h"
#include "forms/widgets.h"
#include "invoicing/faffacpt.h"
#include "invoicing/favoir.h"
#include "invoicing/ffacgen.h"
#include "jobs/faff.h"
#include "preinvoice/fprefact.h"
#include "product_invoices/ffacprod.h"
#include "receivables/flstfact.h"
#include "receivables/ftraite.h"
#include "reference/codetables.h"
#include "reports/fcalctva.h"
#include "reports/fchiffaff.h"
#include "reports/fcliaff.h"
#include "reports/fencours.h"
#include "reports/fimptrav.h"
#include "routing/faffgam.h"
#include "standard_jobs/faffstd.h"
#include "ui/documents.h"
#include "ventes.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

using core::ctx;

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}
QT_END_NAMESPACE

namespace {

// The stand-in job window FAFFGAM reads its job from.
class Affaire : public QWidget
{
public:
    Affaire()
    {
        setObjectName(QStringLiteral("FAFF"));
        const auto champ = [this](const char *name, const char *text) {
            auto *b = forms::named<forms::TextBox>(this, QString::fromLatin1(name));
            b->setText(QString::fromUtf8(text));
        };
        champ("CTX_AFF_Numaff", "A0107");
        champ("CTX_TAFF_QTE", "2");
        champ("CTX_TAFF_CodCli", "TRANS02");
        champ("CTX_AFF_LibOpe", "Deux caisses mobiles");
        champ("CTX_AFF_TmpsPrev", "99");
    }
};

QString sansEsperluette(QString text)
{
    return text.remove(QLatin1Char('&'));
}

bool interne(const QWidget *c, const QWidget *fenetre)
{
    // The parts of a grid, a combo or a scroll bar belong to their control.
    for (const QWidget *p = c->parentWidget(); p && p != fenetre; p = p->parentWidget())
        if (qobject_cast<const forms::GridBase *>(p) || qobject_cast<const QComboBox *>(p) ||
            qobject_cast<const QAbstractItemView *>(p))
            return true;
    return qobject_cast<const QScrollBar *>(c) || c->objectName().startsWith(QLatin1String("qt_"));
}

bool controle(const QWidget *c)
{
    return qobject_cast<const QLabel *>(c) || qobject_cast<const QAbstractButton *>(c) ||
           qobject_cast<const QLineEdit *>(c) || qobject_cast<const QComboBox *>(c) ||
           qobject_cast<const forms::GridBase *>(c);
}

QString nom(const QWidget *c)
{
    if (!c->objectName().isEmpty())
        return c->objectName();
    if (auto *l = qobject_cast<const QLabel *>(c))
        return QStringLiteral("label \"%1\"").arg(l->text());
    if (auto *b = qobject_cast<const QAbstractButton *>(c))
        return QStringLiteral("button \"%1\"").arg(b->text());
    return QString::fromLatin1(c->metaObject()->className());
}

// Whether the control can be brought into sight: each widget lies inside its parent, except the
// content of a scroll area, which its scroll bars reach.
// On a screen where the window shows whole, a scroll area scrolls nothing.
bool atteignable(const QWidget *c, const QWidget *fenetre, bool entier, QString *ou)
{
    const QWidget *cur = c;
    while (cur != fenetre) {
        const QWidget *p = cur->parentWidget();
        if (!p)
            return false;
        if (auto *zone = qobject_cast<const QScrollArea *>(p->parentWidget());
            zone && zone->viewport() == p) {
            const QSize contenu = cur->size(), vue = p->size();
            if (entier && (contenu.width() > vue.width() || contenu.height() > vue.height())) {
                *ou = QStringLiteral("%1 %2x%3 scrolls in %4x%5")
                          .arg(nom(zone))
                          .arg(contenu.width())
                          .arg(contenu.height())
                          .arg(vue.width())
                          .arg(vue.height());
                return false;
            }
            if ((contenu.width() > vue.width() &&
                 zone->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff) ||
                (contenu.height() > vue.height() &&
                 zone->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff))
                return false;
            cur = zone;
            continue;
        }
        if (!QRect(QPoint(0, 0), p->size()).contains(cur->geometry())) {
            const QRect g = cur->geometry();
            *ou = QStringLiteral("%1 at %2,%3 %4x%5 in %6 %7x%8")
                      .arg(nom(cur))
                      .arg(g.x())
                      .arg(g.y())
                      .arg(g.width())
                      .arg(g.height())
                      .arg(nom(p))
                      .arg(p->width())
                      .arg(p->height());
            return false;
        }
        cur = p;
    }
    return true;
}

// The faults of what the window shows now.
QStringList defauts(QWidget *fenetre, const QRect &ecran, bool entier)
{
    QStringList d;
    if (!ecran.contains(fenetre->frameGeometry()))
        d << QStringLiteral("window %1 off the screen")
                 .arg(QString::fromLatin1(QStringLiteral("%1,%2 %3x%4")
                                              .arg(fenetre->frameGeometry().x())
                                              .arg(fenetre->frameGeometry().y())
                                              .arg(fenetre->frameGeometry().width())
                                              .arg(fenetre->frameGeometry().height())
                                              .toLatin1()));
    for (QWidget *c : fenetre->findChildren<QWidget *>()) {
        if (!c->isVisible() || c->window() != fenetre || !controle(c) || interne(c, fenetre))
            continue;
        QString ou;
        if (!atteignable(c, fenetre, entier, &ou)) {
            // A scroll area that scrolls is said once.
            const QString m = ou.contains(QLatin1String(" scrolls in "))
                                  ? ou
                                  : nom(c) + QStringLiteral(" cannot be reached: ") + ou;
            if (!d.contains(m))
                d << m;
            continue;
        }
        const QFontMetrics fm = c->fontMetrics();
        // Captions shown whole; a text box shows 25 characters of its text, its whole text when
        // shorter (a name, a date, an amount, a code).
        int besoin = 0;
        if (auto *l = qobject_cast<QLabel *>(c); l && !l->wordWrap() && l->pixmap().isNull())
            besoin = fm.horizontalAdvance(l->text()) + 2 * l->margin();
        else if (auto *b = qobject_cast<QAbstractButton *>(c); b && !b->text().isEmpty())
            besoin =
                qobject_cast<QPushButton *>(b)
                    ? std::min(b->sizeHint().width(), fm.horizontalAdvance(sansEsperluette(b->text())) + 6)
                    : std::min(b->sizeHint().width(),
                               fm.horizontalAdvance(sansEsperluette(b->text())) + b->iconSize().width() + 4);
        else if (auto *e = qobject_cast<QLineEdit *>(c); e && !e->text().isEmpty())
            besoin = fm.horizontalAdvance(e->text().left(25)) + 6;
        const int largeur =
            qobject_cast<QLineEdit *>(c) ? static_cast<QLineEdit *>(c)->contentsRect().width() : c->width();
        if (besoin > largeur)
            d << QStringLiteral("%1 cut: %2 px for %3").arg(nom(c)).arg(largeur).arg(besoin);
    }
    return d;
}

// The columns of a grid shown whole without scrolling.
int colonnesVisibles(const forms::GridBase *grille)
{
    const QTableView *v = grille->view();
    const QHeaderView *h = v->horizontalHeader();
    int n = 0;
    for (int i = 0; i < h->count(); ++i)
        if (!h->isSectionHidden(i) && h->sectionSize(i) > 0 && h->sectionViewportPosition(i) >= 0 &&
            h->sectionViewportPosition(i) + h->sectionSize(i) <= v->viewport()->width())
            ++n;
    return n;
}

int colonnesMontrees(const forms::GridBase *grille)
{
    const QHeaderView *h = grille->view()->horizontalHeader();
    int n = 0;
    for (int i = 0; i < h->count(); ++i)
        if (!h->isSectionHidden(i) && h->sectionSize(i) > 0)
            ++n;
    return n;
}

// The cells of a list cut by their column: short ones (dates, codes, numbers) are shown whole.
QStringList cellulesCoupees(forms::GridBase *liste)
{
    QStringList d;
    const QTableView *v = liste->view();
    const QHeaderView *h = v->horizontalHeader();
    const QFontMetrics fm = v->fontMetrics();
    const int lignes = std::min(liste->maxRows(), 20);
    for (int col = 1; col <= liste->maxCols(); ++col) {
        const int section = col - 1;
        if (section >= h->count() || h->isSectionHidden(section) || h->sectionSize(section) == 0)
            continue;
        for (int row = 1; row <= lignes; ++row) {
            const QString t = liste->cellText(row, col).trimmed();
            if (t.isEmpty() || t.size() > 12)
                continue;
            if (fm.horizontalAdvance(t) + 8 > h->sectionSize(section)) {
                d << QStringLiteral("%1 col %2 \"%3\"").arg(liste->objectName()).arg(col).arg(t);
                break;
            }
        }
    }
    return d;
}

// The same over every grid shown.
QStringList listesCoupees(QWidget *fenetre)
{
    QStringList d;
    for (forms::GridBase *l : fenetre->findChildren<forms::GridBase *>())
        if (l->isVisible())
            d << cellulesCoupees(l);
    return d;
}

struct Fenetre {
    const char *nom;
    // Makes and loads the window on the family; returns the window and the grids it checks.
    std::function<QWidget *(QWidget *&parent)> ouvrir;
    const char *grille; // the line grid, on the record page (nullptr: a window without one)
    const char *fiche;  // the record shown on the record page, by its number (nullptr: the first)
    const char *rempli; // a text box that record fills, on the record page (nullptr: none)
    // Floating panels shown one by one: by their button when it is given, else as they stand.
    std::vector<std::pair<const char *, const char *>> panneaux;
};

struct Ecran {
    const char *nom;
    int index;   // in ecrans.json
    bool entier; // every control in sight without scrolling
};

void PrintTo(const Ecran &ecran, std::ostream *os)
{
    *os << ecran.nom;
}

class FenetresEcran : public ::testing::TestWithParam<std::tuple<int, Ecran>>
{
protected:
    void SetUp() override
    {
        fam = std::make_unique<VentesFamily>(db::Engine::SQLite);
        retirerFacturesAnnexes(*ctx().Db_Appli);
        ctx().Profil_Courant = QStringLiteral("*");
        ctx().ParamG_CODTVA = QStringLiteral("1");
        reference::init_tables();
        ui::Init_Repert_Doc(core::Rep_Fichiers_Appli(), "VOLSKAR");
        forms::testing::reset();
        band = std::make_unique<core::MENUVSKR>();
    }
    void TearDown() override
    {
        delete w;
        w = nullptr;
        delete parent;
        parent = nullptr;
        band.reset();
        fam.reset();
        forms::testing::reset();
    }

    std::unique_ptr<VentesFamily> fam;
    std::unique_ptr<core::MENUVSKR> band;
    QWidget *w = nullptr;
    QWidget *parent = nullptr;
};

template <class F> QWidget *ouvrirSimple(QWidget *&)
{
    auto *f = new F;
    f->Form_Load();
    return f;
}

const Fenetre Fenetres[] = {
    {"FPREFACT",
     ouvrirSimple<preinvoice::FPREFACT>,
     "DBG_Detail",
     "PF-A0130",
     "CTX_NomClient",
     {{"Frm_AjustDevis", nullptr}, {"FRM_RecalcTVA", nullptr}, {"Frm_Alerte", nullptr}}},
    {"FFACGEN",
     ouvrirSimple<invoicing::FFACGEN>,
     "DBG_Detail",
     "202400008",
     "CTX_LibOpe",
     {{"FRM_PREFAC", nullptr},
      {"Frm_regl", nullptr},
      {"FRM_ListeFactAcpte", nullptr},
      {"FRM_Options", nullptr},
      {"FRM_AdrFact", "Cmd_AdrFact"},
      {"Frm_Mult", nullptr},
      {"FRM_CLI", nullptr}}},
    {"FAVOIR",
     ouvrirSimple<invoicing::FAVOIR>,
     "DBG_Detail",
     "202400013",
     "CTX_RS",
     {{"FRM_RECHFAC", nullptr}, {"FRM_DetailFactRef", nullptr}, {"Frm_Alerte", nullptr}}},
    {"FAFFACPT",
     [](QWidget *&parent) -> QWidget * {
         auto *faff = new jobs::FAFF;
         parent = faff;
         faff->Form_Load();
         auto *f = new invoicing::FAFFACPT(faff);
         f->setWindowFlag(Qt::Window);
         f->Form_Load();
         return f;
     },
     "DBG_Detail",
     nullptr,
     nullptr,
     {}},
    {"FAFFGAM",
     [](QWidget *&parent) -> QWidget * {
         parent = new Affaire;
         auto *f = new routing::FAFFGAM;
         f->Form_Load(parent);
         return f;
     },
     "DBG_GAM",
     nullptr,
     nullptr,
     {{"FRM_Import", nullptr}, {"FRM1_ListeSec", nullptr}}},
    {"FAFFSTD",
     ouvrirSimple<standard_jobs::FAFFSTD>,
     "DBG_DetailAff",
     nullptr,
     nullptr,
     {{"FRM_CLI", nullptr}}},
    {"FLSTFACT", ouvrirSimple<receivables::FLSTFACT>, "DBG_Liste", nullptr, nullptr, {}},
    {"FTRAITE", ouvrirSimple<receivables::FTRAITE>, "DBG_LCR", nullptr, nullptr, {}},
    {"FEXVENTE", ouvrirSimple<exchange::FEXVENTE>, nullptr, nullptr, nullptr, {}},
    {"FTIMEX",
     ouvrirSimple<exchange::FTIMEX>,
     "DBG_Detail",
     nullptr,
     "CTX_NomReq",
     {{"FRM_Liste", "Cmd_Liste"},
      {"FRM_Requetes", "CMD_Requetes"},
      {"FRM_Champs", nullptr},
      {"FRM_SQL", "Cmd_SQL"}}},
    {"FBLI", ouvrirSimple<delivery::FBLI>, "DBG_Detail", nullptr, nullptr, {}},
    {"FBLISM", ouvrirSimple<delivery::FBLISM>, "DBG_Liste", nullptr, nullptr, {{"FRM_Detail", nullptr}}},
    {"FFACPROD",
     ouvrirSimple<product_invoices::FFACPROD>,
     "DBG_Detail",
     nullptr,
     nullptr,
     {{"Frm_regl", nullptr},
      {"FRM1_ListeTVA", nullptr},
      {"FRM1_ListeImput", nullptr},
      {"FRM_TypeFact", nullptr},
      {"Frm_Alerte", nullptr},
      {"FRM_CLI", nullptr}}},
    {"FACCUSE", ouvrirSimple<delivery::FACCUSE>, nullptr, nullptr, nullptr, {}},
    {"FACCUSTD", ouvrirSimple<delivery::FACCUSTD>, nullptr, nullptr, nullptr, {}},
    {"FCHIFFAFF", ouvrirSimple<reports::FCHIFFAFF>, nullptr, nullptr, nullptr, {}},
    {"FIMPTRAV", ouvrirSimple<reports::FIMPTRAV>, nullptr, nullptr, nullptr, {}},
    // The open items of a demo customer that has some (an empty list closes itself).
    {"FCLI_AFF",
     [](QWidget *&) -> QWidget * {
         ctx().Appel_CodeCli = QStringLiteral("CARRO01");
         auto *f = new reports::FCLI_AFF;
         f->Form_Load();
         return f;
     },
     "DBG_ListeAff",
     nullptr,
     nullptr,
     {}},
    {"FCLI_AFS",
     [](QWidget *&) -> QWidget * {
         ctx().Appel_CodeCli = QStringLiteral("CARRO01");
         auto *f = new reports::FCLI_AFS;
         f->Form_Load();
         return f;
     },
     "DBG_AFS",
     nullptr,
     nullptr,
     {}},
    {"FENCOURS", ouvrirSimple<reports::FENCOURS>, "DBG_Liste", nullptr, nullptr, {}},
    {"FCALCTVA", ouvrirSimple<reports::FCALCTVA>, nullptr, nullptr, nullptr, {}},
};

TEST_P(FenetresEcran, TheWindowFitsTheScreen)
{
    const Fenetre &f = Fenetres[std::get<0>(GetParam())];
    const QList<QScreen *> ecrans = QGuiApplication::screens();
    ASSERT_GT(ecrans.size(), std::get<1>(GetParam()).index)
        << "run with QT_QPA_PLATFORM=offscreen:configfile=ecrans.json";
    QScreen *ecran = ecrans.at(std::get<1>(GetParam()).index);
    const QRect zone = ecran->availableGeometry();
    // The band as the start-up places it: at the top of the screen, 2445 twips short of its width.
    band->setGeometry(zone.x(), zone.y(), zone.width() - desktop::toPixelsX(2445, ecran), band->height());
    band->show();
    // The window opens on that screen.
    w = f.ouvrir(parent);
    ASSERT_TRUE(w);
    if (parent)
        parent->move(zone.topLeft() + QPoint(20, 20));
    if (!zone.contains(w->geometry().center()))
        w->move(zone.topLeft() + QPoint(20, 20));
    w->show();
    QApplication::processEvents();

    if (f.fiche) {
        // A record with its job, its customer and its lines.
        auto *liste = w->findChild<forms::GridBase *>(QStringLiteral("DBG_Liste"));
        auto *source = w->findChild<forms::RecordControl *>(QStringLiteral("DBD_FAC"));
        ASSERT_TRUE(liste && source);
        int ligne = 0;
        for (int row = 1; row <= liste->maxRows() && !ligne; ++row)
            if (liste->cellText(row, 1) == QLatin1String(f.fiche))
                ligne = row;
        ASSERT_GT(ligne, 0) << f.fiche;
        source->moveTo(ligne - 1);
        QApplication::processEvents();
    }
    auto *onglets = w->findChild<forms::TabControl *>(QStringLiteral("SST_Onglet"));
    const int pages = onglets ? onglets->count() : 1;
    bool grilleVue = false;
    for (int page = 0; page < pages; ++page) {
        if (onglets) {
            onglets->setTab(page);
            // The page is laid out, then again as its shown rows ask, until it settles.
            for (int i = 0; i < 4; ++i)
                QApplication::processEvents();
        }
        SCOPED_TRACE(onglets ? onglets->tabText(page).toStdString() : std::string("window"));
        EXPECT_EQ(defauts(w, ecran->geometry(), std::get<1>(GetParam()).entier), QStringList());
        const auto voirGrille = [&] {
            if (auto *g = f.grille ? w->findChild<forms::GridBase *>(QString::fromLatin1(f.grille)) : nullptr;
                g && g->isVisible()) {
                grilleVue = true;
                EXPECT_GE(colonnesVisibles(g), std::min(6, colonnesMontrees(g)))
                    << f.grille << " " << g->width();
                // The definition editor's fields show their seven columns.
                if (QLatin1String(f.nom) == QLatin1String("FTIMEX")) {
                    EXPECT_EQ(colonnesVisibles(g), 7);
                }
            }
        };
        voirGrille();
        if (auto *b = f.rempli ? w->findChild<QLineEdit *>(QString::fromLatin1(f.rempli)) : nullptr;
            b && b->isVisible()) {
            EXPECT_FALSE(b->text().isEmpty()) << f.rempli;
        }
        EXPECT_EQ(listesCoupees(w), QStringList());
        for (const auto &[nomPanneau, nomBouton] : f.panneaux) {
            auto *p = w->findChild<QWidget *>(QString::fromLatin1(nomPanneau));
            ASSERT_TRUE(p) << nomPanneau;
            if (p->isVisible() || !p->parentWidget()->isVisible())
                continue;
            SCOPED_TRACE(nomPanneau);
            if (nomBouton) {
                auto *b = w->findChild<QAbstractButton *>(QString::fromLatin1(nomBouton));
                ASSERT_TRUE(b && b->isVisible() && b->isEnabled()) << nomBouton;
                QTest::mouseClick(b, Qt::LeftButton);
                ASSERT_TRUE(p->isVisible()) << nomPanneau;
            } else {
                p->show();
                p->raise();
            }
            QApplication::processEvents();
            EXPECT_EQ(defauts(w, ecran->geometry(), std::get<1>(GetParam()).entier), QStringList());
            EXPECT_EQ(listesCoupees(w), QStringList());
            voirGrille();
            p->hide();
        }
    }
    EXPECT_TRUE(grilleVue || !f.grille) << f.grille;
}

std::string nomCas(const ::testing::TestParamInfo<std::tuple<int, Ecran>> &info)
{
    return std::string(Fenetres[std::get<0>(info.param)].nom) + "_" + std::get<1>(info.param).nom;
}

INSTANTIATE_TEST_SUITE_P(Windows, FenetresEcran,
                         ::testing::Combine(::testing::Range(0, int(std::size(Fenetres))),
                                            ::testing::Values(Ecran{"1280x1024", 0, true},
                                                              Ecran{"1366x768", 1, false})),
                         nomCas);

} // namespace
