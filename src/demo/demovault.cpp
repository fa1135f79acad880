#include "demo/demovault_p.h"

#include "vault/vault.h"

#include <QDir>
#include <QFile>
#include <QSettings>

namespace demo {

bool demoCoffre(const QString &family, QString *error)
{
    const QString folder = family + QStringLiteral("coffre/");
    if (!QDir().mkpath(folder)) {
        if (error)
            *error = QStringLiteral("Impossible de créer %1").arg(folder);
        return false;
    }
    // The refrigerated box: its chassis holds a support, two levels of sub-assemblies; the
    // screws serve twice; the pad is no stock article; the label has no quantity.
    const QString body =
        QStringLiteral(
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<coffre version=\"1\">\n"
            "  <utilisateur nom=\"ADMIN\" mdp=\"%1\"/>\n"
            "  <projet nom=\"Caisse frigorifique\" texte=\"PRJ-FRIGO\">\n"
            "    <document fichier=\"CAISSE.SLDASM\" description=\"Caisse frigorifique\" numero=\"GR-FRIGO\" "
            "racine=\"1\">\n"
            "      <propriete nom=\"Qte\" valeur=\"1\"/>\n"
            "      <composant fichier=\"CHASSIS.SLDASM\"/>\n"
            "      <composant fichier=\"VIS-M8.SLDPRT\"/>\n"
            "      <composant fichier=\"JOINT.sldprt\"/>\n"
            "    </document>\n"
            "    <document fichier=\"CHASSIS.SLDASM\" description=\"Châssis de caisse\" "
            "numero=\"CHASSIS-CF\">\n"
            "      <propriete nom=\"Qte\" valeur=\"1\"/>\n"
            "      <composant fichier=\"PROFIL.SLDPRT\"/>\n"
            "      <composant fichier=\"SUPPORT.sldasm\"/>\n"
            "      <composant fichier=\"VIS-M8.SLDPRT\"/>\n"
            "    </document>\n"
            "    <document fichier=\"SUPPORT.sldasm\" description=\"Support de groupe\" "
            "numero=\"SUPPORT-GF\">\n"
            "      <propriete nom=\"Qte\" valeur=\"2\"/>\n"
            "      <composant fichier=\"TOLE.SLDPRT\"/>\n"
            "      <composant fichier=\"PATIN.SLDPRT\"/>\n"
            "      <composant fichier=\"ETIQUETTE.SLDPRT\"/>\n"
            "    </document>\n"
            "    <document fichier=\"VIS-M8.SLDPRT\" description=\"Vis M8\" numero=\"VIS-M8\">\n"
            "      <propriete nom=\"Qte\" valeur=\"24\"/>\n"
            "    </document>\n"
            "    <document fichier=\"JOINT.sldprt\" description=\"Joint de porte\" numero=\"JOINT-EPDM\">\n"
            "      <propriete nom=\"Qte\" valeur=\"6,5\"/>\n"
            "    </document>\n"
            "    <document fichier=\"PROFIL.SLDPRT\" description=\"Profilé\" numero=\"PROF-ALU40\">\n"
            "      <propriete nom=\"Qte\" valeur=\"4\"/>\n"
            "    </document>\n"
            "    <document fichier=\"TOLE.SLDPRT\" description=\"Tôle\" numero=\"TOLE-ALU2\">\n"
            "      <propriete nom=\"Qte\" valeur=\"2\"/>\n"
            "    </document>\n"
            "    <document fichier=\"PATIN.SLDPRT\" description=\"Patin antivibration\" "
            "numero=\"PATIN-AV\">\n"
            "      <propriete nom=\"Qte\" valeur=\"4\"/>\n"
            "    </document>\n"
            "    <document fichier=\"ETIQUETTE.SLDPRT\" description=\"Étiquette de charge\" "
            "numero=\"ETIQ-CF\"/>\n"
            "  </projet>\n"
            "  <projet nom=\"Étude fourgon\" texte=\"PRJ-ETUDE\">\n"
            "    <document fichier=\"ESQUISSE.SLDPRT\" description=\"Esquisse\" numero=\"ESQ-01\"/>\n"
            "  </projet>\n"
            "</coffre>\n")
            .arg(vault::passwordHash(QStringLiteral("DEMO")));
    QFile file(folder + vault::vaultFileName());
    if (!file.open(QIODevice::WriteOnly) || file.write(body.toUtf8()) < 0) {
        if (error)
            *error = file.errorString();
        return false;
    }
    file.close();
    QSettings ini(family + QStringLiteral("VOLSKAR.ini"), QSettings::IniFormat);
    ini.setValue(QStringLiteral("Coffre/DEMO"), QStringLiteral("coffre"));
    ini.sync();
    if (ini.status() != QSettings::NoError) {
        if (error)
            *error = QStringLiteral("Impossible d'écrire %1").arg(ini.fileName());
        return false;
    }
    return true;
}

} // namespace demo
