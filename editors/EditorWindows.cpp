/*
 * Defines the shared pointers to the editor windows, all null until assigned.
 */
#include "editors/EditorWindows.h"

TADD_TEXT_Form* ADD_TEXT_Form = nullptr;
TTEXT_setup_Form* TEXT_setup_Form = nullptr;
TADD_IMAGE_FORM* ADD_IMAGE_FORM = nullptr;
Twatermark_browse* watermark_browse = nullptr;
TADD_SIGN_FORM* ADD_SIGN_FORM = nullptr;
Teffect_form* effect_form = nullptr;
