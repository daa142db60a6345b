#pragma once
// The editor windows, made once by the program at start-up; the editors reach
// one another through these (the text editor and its font dialog, the picture
// editor and the clip-art browser). Null while not made.

class TADD_TEXT_Form;
class TTEXT_setup_Form;
class TADD_IMAGE_FORM;
class Twatermark_browse;
class TADD_SIGN_FORM;
class Teffect_form;

extern TADD_TEXT_Form* ADD_TEXT_Form;
extern TTEXT_setup_Form* TEXT_setup_Form;
extern TADD_IMAGE_FORM* ADD_IMAGE_FORM;
extern Twatermark_browse* watermark_browse;
extern TADD_SIGN_FORM* ADD_SIGN_FORM;
extern Teffect_form* effect_form;
