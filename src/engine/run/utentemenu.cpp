/*
 * Checks that the menu server names a user before anything starts; when it does not, a message
 * explains why.
 */
#include "utentemenu.h"

#include "contesto.h"
#include "dialoghi.h"
#include "menuclient.h"

bool UtenteMenuIndicato()
{
    // A name made only of blanks counts as no user.
    if (!ggMenuClient->NomeUtente().trimmed().isEmpty())
        return true;
    frmMsgCom::msgCom(QStringLiteral("Il menu principale non indica l'utente: senza il nome dell'utente non si possono "
                                     "evadere ordini né ripristinare elaborazioni interrotte.\r\nEntrare nel menu con il "
                                     "proprio utente e rilanciare il programma."),
                      QStringLiteral("&Ok"));
    return false;
}
