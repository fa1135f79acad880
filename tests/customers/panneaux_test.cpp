// The rules behind the customer record's panels, without the window: document names and files,
// template names, the map files' bytes.
#include "testsupport.h"

#include "customers/panneaux.h"

#include <QFile>

namespace {

void creer(const QString &path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
}

TEST(PanneauxClient, DocumentNamesThatCannotBeFileNames)
{
    const struct {
        const char *name;
        bool refused;
    } cases[] = {
        {"Lettre", false},      {"Offre 2024 (v2)", false},
        {"Relancé-été", false}, {"a.b", false},
        {"a/b", true},          {"a\\b", true},
        {"..", true},           {"x..y", true},
        {"a:b", true},          {"a*b", true},
        {"a?b", true},          {"a\"b", true},
        {"a<b", true},          {"a>b", true},
        {"a|b", true},          {"fin.", true},
        {"fin ", true},         {"   ", true},
        {"tab\tbas", true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(!customers::Refus_Nom_Document(QString::fromUtf8(c.name)).isEmpty(), c.refused) << c.name;
}

TEST(PanneauxClient, DocumentsAndTemplatesOfTheFolder)
{
    testsupport::TempDir dir;
    const QString d = dir.path();
    for (const char *name : {"C1_Offre.docx", "C1_Offre.doc", "C1_Ancien.DOC", "C1_.docx", "C10_Autre.docx",
                             "C1_Image.png", "CLIMOD_Lettre.dotx", "CLIMOD_Lettre.dot", "CLIMOD_Macro.dotm",
                             "CLIMOD_Vieux.DOT", "CLIMOD_.dotx", "CLIMOD_Texte.txt", "climod_bas.dotx"})
        creer(d + name);
    EXPECT_EQ(customers::Liste_Documents_Client(d, "C1"), (QStringList{"Ancien", "Offre"}));
    EXPECT_EQ(customers::Liste_Documents_Client(d, "C10"), QStringList{"Autre"});
    EXPECT_EQ(customers::Liste_Documents_Client(d, ""), QStringList());
    EXPECT_EQ(customers::Liste_Modeles_Client(d), (QStringList{"Lettre", "Macro", "Vieux"}));
    // The .docx of a name is preferred; an older .doc is found whatever the case of its extension.
    EXPECT_EQ(customers::Fichier_Document_Client(d, "C1", "Offre"), d + "C1_Offre.docx");
    EXPECT_EQ(customers::Fichier_Document_Client(d, "C1", "Ancien"), d + "C1_Ancien.DOC");
    EXPECT_EQ(customers::Fichier_Document_Client(d, "C1", "Neuf"), d + "C1_Neuf.docx");
    EXPECT_TRUE(customers::Document_Client_Existe(d, "C1", "Ancien"));
    EXPECT_FALSE(customers::Document_Client_Existe(d, "C1", "Neuf"));
    // A code holding pattern characters is matched as text.
    creer(d + "C[1]_Doc.docx");
    EXPECT_EQ(customers::Liste_Documents_Client(d, "C[1]"), QStringList{"Doc"});
}

TEST(PanneauxClient, MapFilesInWindowsCodePageWithCrLf)
{
    const QByteArray points =
        customers::Contenu_Points_Carte("Liège", "Café; Œuvre €", "50.63, 5.57", "Rue de la Gare 8");
    EXPECT_EQ(points, QByteArray("Ville;RS;LATITUDE;LONGITUDE;ICONE;Infos\r\n"
                                 "Li\xe8ge;Caf\xe9; \x8c"
                                 "uvre \x80;50.63; 5.57;violet-vide;Rue de la Gare 8\r\n"));
    EXPECT_EQ(customers::Texte_Cp1252(QString::fromUtf8("ĀŸ\u2026x")), QByteArray("?\x9f\x85x"));
    EXPECT_EQ(customers::Contenu_Config_Carte("/familles/VOLSKAR/"),
              QByteArray("[CONFIG]\r\nCHEMINTXT = /familles/VOLSKAR/TMP_MAPS.TXT\r\nZoom = 10\r\n////////\r\n"
                         "Fichier CSV:\r\nINFO1;INFO2;LATITUDE;LONGITUDE\r\n"));
    EXPECT_EQ(customers::Recherche_Adresse("France", "Brest", "1 quai"), "France, Brest, 1 quai");
    EXPECT_EQ(customers::Recherche_CodePostal("", "29200"), ", 29200");
}

} // namespace
