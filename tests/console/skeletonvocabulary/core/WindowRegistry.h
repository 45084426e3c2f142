// The registry itself shows modally.
inline void OpenModal(ui::Form& form, ui::Form* owner = nullptr) { form.Show(ui::vbModal, owner); }
