// An editor writing its fields onto the schedule kind by kind, then one that
// goes through the fields.
void frmEditor::CopyFieldsToSchedule() {
    switch (chosen) {
        case KindFrequently:
            s.SetFrequently(WholeNumber(ComboMinutely->Text()));
            break;
        case KindHourly:
            s.SetHourly(Hours(), DTPickers[0].Value());
            break;
        case KindNever:
            s.SetNever();
            break;
    }
}
