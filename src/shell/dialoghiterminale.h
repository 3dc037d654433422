#pragma once
// The program's dialogs where no one can answer them (no display): a window there would wait
// for ever for a click. Each message goes to standard error instead, line by line as it reads,
// and gets the answer of a dialog closed without a choice (Esc, the close box), so that nothing
// is retried or confirmed on nobody's word; a question says which answer it got.
#include "dialoghi.h"

class DialoghiTerminale final : public Dialoghi {
public:
    int msgCom(const RichiestaMsgCom &richiesta) override;
    int MsgBox(const QString &testo, PulsantiMsg pulsanti, IconaMsg icona, const QString &titolo) override;
    std::optional<QString> InputBox(const QString &prompt, const QString &titolo, const QString &predefinito) override;
};
