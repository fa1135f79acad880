// The list page of each list-and-record window, on a demo family on both engines: a first query
// with a bound value comes back whole from "Restaurer", and the tools of the list (the total, a
// selection, a search, a sort) go on working on it.
#include "core/context.h"
#include "core/menuvskr.h"
#include "core/settings.h"
#include "core/startup.h"
#include "customers/fclivsk.h"
#include "forms/datagrid.h"
#include "forms/messages.h"
#include "forms/recordcontrol.h"
#include "invoicing/favoir.h"
#include "invoicing/ffacgen.h"
#include "jobs/faff.h"
#include "modal.h"
#include "preinvoice/fprefact.h"
#include "reference/codetables.h"
#include "ui/fchercher.h"
#include "ui/fclasse.h"
#include "ui/fselect.h"
#include "ui/listops.h"
#include "ui/pageliste.h"
#include "ventes.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>
#include <algorithm>
#include <functional>

using core::ctx;

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}
QT_END_NAMESPACE

namespace {

// What the test needs of one window.
struct Fenetre {
    const char *nom;
    std::function<forms::Form *()> faire;
    std::function<ui::PageListe &(forms::Form *)> page;
    std::function<forms::DataGrid *(forms::Form *)> grille;
    std::function<forms::RecordControl *(forms::Form *)> data;
    std::function<QPushButton *(forms::Form *, int)> outil;
    std::function<QPushButton *(forms::Form *)> restaurer;
    // The window's total of its list, when it has one.
    std::function<QPushButton *(forms::Form *)> total;
    // Whether the window's own first query binds a value; otherwise the test gives it one.
    bool propre = false;
};

template <typename W> W *comme(forms::Form *f)
{
    return static_cast<W *>(f);
}

template <typename W, typename D>
Fenetre fenetre(const char *nom, D *W::*data, std::function<QPushButton *(W *, int)> outil, bool propre = false)
{
    Fenetre f;
    f.nom = nom;
    f.faire = [] {
        auto *w = new W;
        w->Form_Load();
        return w;
    };
    f.page = [](forms::Form *w) -> ui::PageListe & { return comme<W>(w)->Page_Liste; };
    f.grille = [](forms::Form *w) { return comme<W>(w)->DBG_Liste; };
    f.data = [data](forms::Form *w) { return comme<W>(w)->*data; };
    f.outil = [outil](forms::Form *w, int i) { return outil(comme<W>(w), i); };
    f.restaurer = [](forms::Form *w) { return comme<W>(w)->Cmd_RestaureSQL; };
    f.propre = propre;
    return f;
}

QList<Fenetre> fenetres()
{
    Fenetre prefact = fenetre<preinvoice::FPREFACT>(
        "FPREFACT", &preinvoice::FPREFACT::DBD_FAC,
        std::function<QPushButton *(preinvoice::FPREFACT *, int)>(
            [](preinvoice::FPREFACT *w, int i) { return w->Cmd_ToolBar.at(i); }),
        true);
    prefact.total = [](forms::Form *w) { return comme<preinvoice::FPREFACT>(w)->Cmd_Total; };
    return {
        prefact,
        fenetre<invoicing::FFACGEN>("FFACGEN", &invoicing::FFACGEN::DBD_FAC,
                                    std::function<QPushButton *(invoicing::FFACGEN *, int)>(
                                        [](invoicing::FFACGEN *w, int i) { return w->Cmd_ToolBar(i); })),
        fenetre<invoicing::FAVOIR>("FAVOIR", &invoicing::FAVOIR::DBD_FAC,
                                   std::function<QPushButton *(invoicing::FAVOIR *, int)>(
                                       [](invoicing::FAVOIR *w, int i) { return w->Cmd_ToolBar.at(i); })),
        fenetre<jobs::FAFF>("FAFF", &jobs::FAFF::DBD_AFF,
                            std::function<QPushButton *(jobs::FAFF *, int)>(
                                [](jobs::FAFF *w, int i) { return w->Cmd_ToolBar(i); })),
        fenetre<customers::FCLIVSK>("FCLIVSK", &customers::FCLIVSK::DBD_CLI,
                                    std::function<QPushButton *(customers::FCLIVSK *, int)>(
                                        [](customers::FCLIVSK *w, int i) { return w->Cmd_ToolBar(i); })),
    };
}

// The query with one more condition, on a bound value: `champ <> ?`.
QString sansLaValeur(const QString &requete, const QString &champ)
{
    static const QRegularExpression ordre(QStringLiteral("\\s+order\\s+by\\s"),
                                          QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression ou(QStringLiteral("\\swhere\\s"), QRegularExpression::CaseInsensitiveOption);
    const int at = int(requete.indexOf(ordre));
    const QString tete = at < 0 ? requete : requete.left(at);
    const QString queue = at < 0 ? QString() : requete.mid(at);
    return tete + (tete.contains(ou) ? QStringLiteral(" AND ") : QStringLiteral(" WHERE ")) + champ +
           QStringLiteral(" <> ?") + queue;
}

class RestaurationListe : public ::testing::TestWithParam<db::Engine>
{
protected:
    void SetUp() override
    {
        if (GetParam() == db::Engine::PostgreSQL)
            REQUIRE_PG();
        fam = std::make_unique<VentesFamily>(GetParam());
        core::init_paramg();
        core::ouvre_cli();
        ctx().Profil_Courant = QStringLiteral("*");
        reference::init_tables();
        band = std::make_unique<core::MENUVSKR>();
        forms::testing::reset();
    }
    void TearDown() override
    {
        band.reset();
        fam.reset();
        forms::testing::reset();
    }

    std::unique_ptr<VentesFamily> fam;
    std::unique_ptr<core::MENUVSKR> band;
};

QStringList premiereColonne(forms::DataGrid *grille)
{
    grille->fetchAll();
    QStringList l;
    for (int row = 1; row <= grille->maxRows(); ++row)
        l.append(grille->cellText(row, 1));
    return l;
}

// The messages shown since the last call, but the word of the pre-invoice window on the demo's
// pre-invoice whose job is gone, each time the list comes onto it.
QStringList messages()
{
    static const QRegularExpression supprimee(QStringLiteral("^L'affaire <[^>]*> a été supprimée !$"));
    QStringList m = forms::testing::shownMessages();
    forms::testing::reset();
    m.removeIf([](const QString &t) { return supprimee.match(t).hasMatch(); });
    return m;
}

} // namespace

TEST_P(RestaurationListe, TheFirstQueryComesBackWithItsBoundValueAndTheToolsWorkOnIt)
{
    for (const Fenetre &f : fenetres()) {
        SCOPED_TRACE(f.nom);
        std::unique_ptr<forms::Form> w(f.faire());
        w->show();
        QApplication::setActiveWindow(w.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
        QApplication::processEvents();
        forms::DataGrid *grille = f.grille(w.get());
        forms::RecordControl *data = f.data(w.get());
        ui::PageListe &page = f.page(w.get());
        const QString champ = ui::champColonne(grille, 1);
        ASSERT_FALSE(champ.isEmpty());

        // The first query, with its bound value: the window's own, or its own left without the
        // list's first row.
        QStringList attendu = premiereColonne(grille);
        ASSERT_GE(attendu.size(), f.propre ? 2 : 3);
        if (!f.propre) {
            const QString sans = attendu.takeFirst();
            data->setRecordSource(sansLaValeur(data->recordSource(), champ), {sans});
            data->refresh();
            page.init_pile_requetes(data);
        }
        const QString source = data->recordSource();
        const QVariantList parametres = data->recordSourceParameters();
        ASSERT_FALSE(parametres.isEmpty());
        ASSERT_EQ(premiereColonne(grille), attendu);
        EXPECT_EQ(messages(), QStringList());
        QString total;
        if (f.total) {
            QTest::mouseClick(f.total(w.get()), Qt::LeftButton);
            const QStringList m = messages();
            ASSERT_EQ(m.size(), 1) << m.join("\n").toStdString();
            EXPECT_TRUE(m.front().startsWith("Total Pré-factures (HT): ")) << m.front().toStdString();
            total = m.front();
        }
        messages();

        // A selection of the toolbar on the first column, equal to the list's last row.
        const auto selectionner = [&](const QString &valeur) {
            grille->setActiveCell(1, 1);
            testsupport::whenModal<ui::FSELECT>([valeur](ui::FSELECT *d) {
                d->DBC3_SELECTION->setCurrentIndex(1);
                d->CTX3_SELECTION->setText(valeur);
                d->Cmd_GoSelection->click();
            });
            QTest::mouseClick(f.outil(w.get(), ui::OpListeFiltrer), Qt::LeftButton);
            QApplication::processEvents();
        };
        const auto restaurer = [&] {
            QTest::mouseClick(f.restaurer(w.get()), Qt::LeftButton);
            QApplication::processEvents();
            EXPECT_EQ(messages(), QStringList());
            EXPECT_EQ(data->recordSource(), source);
            EXPECT_EQ(data->recordSourceParameters(), parametres);
            EXPECT_EQ(premiereColonne(grille), attendu);
        };
        selectionner(attendu.last());
        EXPECT_EQ(messages(), QStringList());
        EXPECT_EQ(premiereColonne(grille), QStringList{attendu.last()});
        EXPECT_EQ(page.Pile_Requetes.nombre(), 1);
        restaurer();
        // Once more from the bottom of the stack: the first query stays.
        restaurer();

        if (f.total) {
            QTest::mouseClick(f.total(w.get()), Qt::LeftButton);
            EXPECT_EQ(messages(), QStringList{total});
        }
        selectionner(attendu.first());
        EXPECT_EQ(messages(), QStringList());
        EXPECT_EQ(premiereColonne(grille), QStringList{attendu.first()});
        restaurer();

        // The search of the toolbar finds the last row of the restored list.
        grille->setActiveCell(1, 1);
        bool vu = false;
        testsupport::whenModal<ui::FCHERCHE>([&](ui::FCHERCHE *d) {
            vu = true;
            d->FND3_OPTRECH[0]->setChecked(true);
            d->CTX3_CHERCHE->setText(attendu.last());
            d->Cmd_GoCherche->click();
            d->Cmd_FinCherche->click();
        });
        QTest::mouseClick(f.outil(w.get(), ui::OpListeChercher), Qt::LeftButton);
        QApplication::processEvents();
        EXPECT_TRUE(vu);
        EXPECT_EQ(messages(), QStringList());
        EXPECT_EQ(data->value(champ).toString(), attendu.last());
        EXPECT_EQ(premiereColonne(grille), attendu);

        // The sort of the toolbar, on the first column from the highest, keeps the bound value.
        grille->setActiveCell(1, 1);
        testsupport::whenModal<ui::FCLASSE>([](ui::FCLASSE *d) {
            d->FND3_OPTClasser[1]->setChecked(true);
            d->Cmd_GoClasser->click();
        });
        QTest::mouseClick(f.outil(w.get(), ui::OpListeClasser), Qt::LeftButton);
        QApplication::processEvents();
        EXPECT_EQ(messages(), QStringList());
        QStringList decroissant = attendu;
        std::sort(decroissant.begin(), decroissant.end(), std::greater<QString>());
        EXPECT_EQ(premiereColonne(grille), decroissant);
        restaurer();

        // An empty selection goes back to the condition the list had first, its value with it.
        selectionner(attendu.first());
        selectionner(QString());
        EXPECT_EQ(messages(), QStringList());
        EXPECT_EQ(data->recordSourceParameters(), parametres);
        EXPECT_EQ(premiereColonne(grille), attendu);
        w->close();
        QApplication::processEvents();
    }
}

INSTANTIER_MOTEURS(RestaurationListe);
