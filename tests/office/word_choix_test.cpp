// The template chooser: which files are templates of a prefix, and the choice window.

#include "office/fchxmodl.h"
#include "wordfixture.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

using office::FCHXMODL;

namespace {

void fichiers(const QString &folder, const QStringList &names)
{
    for (const QString &n : names) {
        QFile f(folder + n);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
}

// Runs `act` on the choice window once it is shown.
void quandOuvert(std::function<void(FCHXMODL *)> act)
{
    QTimer::singleShot(0, [act] {
        auto *w = qobject_cast<FCHXMODL *>(QApplication::activeModalWidget());
        ASSERT_NE(w, nullptr);
        act(w);
    });
}

} // namespace

TEST(ChoixModele, TemplatesOfAPrefix)
{
    WordFamily f;
    const QString d = f.dossier();
    fichiers(d, {QStringLiteral("FACGEN.dotx"), QStringLiteral("facgen2.DOTX"), QStringLiteral("FACGEN .dot"),
                 QStringLiteral("FACGENMult.dotx"), QStringLiteral("FACGENmult2.dotm"),
                 QStringLiteral("FACGEN3.docx"), QStringLiteral("AVOIR.dotm"),
                 QStringLiteral("FACGEN4.dotx.bak")});
    EXPECT_EQ(office::modelesWord(d, QStringLiteral("FACGEN")),
              (QStringList{QStringLiteral("FACGEN .dot"), QStringLiteral("FACGEN.dotx"),
                           QStringLiteral("facgen2.DOTX")}));
    EXPECT_EQ(office::modelesWord(d, QStringLiteral("FACGENMult")),
              (QStringList{QStringLiteral("FACGENMult.dotx"), QStringLiteral("FACGENmult2.dotm")}));
    const struct {
        const char *file, *prefix, *label;
    } cases[] = {{"FACGEN.dotx", "FACGEN", "*Standard*"},
                 {"FACGEN .dot", "FACGEN", "*Standard*"},
                 {"facgen2.DOTX", "FACGEN", "2"},
                 {"FACGENMult.dotm", "FACGENMult", "*Standard*"}};
    for (const auto &c : cases)
        EXPECT_EQ(office::libelleModele(QString::fromLatin1(c.file), QString::fromLatin1(c.prefix)),
                  QString::fromLatin1(c.label));
    EXPECT_EQ(office::modeleChoisi(d, QStringLiteral("FACGEN"), QStringLiteral("*Standard*")),
              d + QStringLiteral("FACGEN"));
    EXPECT_EQ(office::modeleChoisi(d, QStringLiteral("FACGEN"), QStringLiteral("2")),
              d + QStringLiteral("FACGEN2"));
}

TEST(ChoixModele, OneTemplateNoneOrAChoice)
{
    WordFamily f;
    const QString d = f.dossier();
    // None: a message, and the caller goes on to report the missing template.
    EXPECT_EQ(office::Choix_Modele_Word(d, QStringLiteral("ACRGEN")), d + QStringLiteral("ACRGEN"));
    EXPECT_EQ(f.takeMessages(), QStringList{QStringLiteral("Le modèle WORD <") + d +
                                            QStringLiteral("ACRGEN> est introuvable.")});
    // One (the longer prefix's template does not count): no window.
    fichiers(d, {QStringLiteral("FACGEN.dotx"), QStringLiteral("FACGENMult.dotx")});
    EXPECT_EQ(office::Choix_Modele_Word(d, QStringLiteral("FACGEN")), d + QStringLiteral("FACGEN"));

    // Several: the window lists them; a row taken by the button, Enter or a double click; given
    // up by the button, Escape or closing.
    fichiers(d, {QStringLiteral("FACGEN2.dotx")});
    struct Case {
        const char *how;
        int row;
        QString expected;
    };
    const Case cases[] = {{"ok", 1, d + QStringLiteral("FACGEN2")},
                          {"enter", 0, d + QStringLiteral("FACGEN")},
                          {"double", 1, d + QStringLiteral("FACGEN2")},
                          {"annule", 1, QString()},
                          {"escape", 1, QString()},
                          {"close", 1, QString()}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.how);
        QStringList listed;
        quandOuvert([&](FCHXMODL *w) {
            EXPECT_EQ(w->windowTitle(), QStringLiteral("Choix du modèle de document WORD (.dot)"));
            for (int i = 0; i < w->DBG_Liste->rowCount(); ++i)
                listed << w->DBG_Liste->item(i, 0)->text();
            w->DBG_Liste->setCurrentCell(c.row, 0);
            const QString how = QString::fromLatin1(c.how);
            if (how == QLatin1String("ok"))
                w->Cmd_Ok->click();
            else if (how == QLatin1String("annule"))
                w->Cmd_Annule->click();
            else if (how == QLatin1String("enter"))
                QTest::keyClick(w->DBG_Liste, Qt::Key_Return);
            else if (how == QLatin1String("escape"))
                QTest::keyClick(w->DBG_Liste, Qt::Key_Escape);
            else if (how == QLatin1String("double"))
                Q_EMIT w->DBG_Liste->cellDoubleClicked(c.row, 0);
            else
                w->close();
        });
        EXPECT_EQ(office::Choix_Modele_Word(d, QStringLiteral("FACGEN")), c.expected);
        EXPECT_EQ(listed, (QStringList{QStringLiteral("*Standard*"), QStringLiteral("2")}));
    }
}
