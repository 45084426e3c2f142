// Through the fields; a default of one kind is no mapping.
void frmOtherEditor::CopyFieldsToSchedule() {
    core::ScheduleFields f{core::ScheduleFields::KindHourly};
    f.Into(Working());
}
void frmOtherEditor::ResetToWorkingDays() { Working().SetDaily(2, rt::TimeSerial(0, 0, 0)); }
