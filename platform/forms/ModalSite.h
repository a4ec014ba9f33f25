#pragma once
// The modal seam as a host offers it to the component libraries it loads
// (com::OfferHostService): a library carries no forms layer of its own, so its
// questions go through the host's seam and reach the host's answerer (the real
// dialogs, or a test's script). Any program that links the forms layer offers
// it. Texts are UTF-8; a null text counts as empty.

#include "platform/com/Com.h"
#include "platform/forms/Modal.h"

#include <cstdint>

namespace forms {

class ModalSite : public com::Unknown
{
public:
    static constexpr com::Guid kIid = com::Guid::Parse("{A0EFF872-7090-4A95-AB88-0F39C4953074}");
    // MsgBox of the host's seam (style: MsgBoxStyle flags); its answer in *answer.
    virtual com::Result MsgBox(const char* prompt, std::int32_t style, const char* title, std::int32_t* answer) = 0;

protected:
    ~ModalSite() = default;
};

} // namespace forms
