// What the shipped terminal programs have in place of the unwinder, which
// they would otherwise load from a shared library at every start (whose own
// start-up asks the processor a dozen questions): they link without unwind
// tables (without_unwind_tables.ld) and no code of theirs catches an
// exception, so a throw finds no frame to unwind, as it would with the real
// unwinder, and ends the program through std::terminate. The rest is only
// ever called while unwinding, which never begins.
#include <unwind.h>
#include <cstdlib>

extern "C" {

_Unwind_Reason_Code _Unwind_RaiseException(_Unwind_Exception*) { return _URC_END_OF_STACK; }
_Unwind_Reason_Code _Unwind_Resume_or_Rethrow(_Unwind_Exception*) { return _URC_END_OF_STACK; }
void _Unwind_DeleteException(_Unwind_Exception* e)
{
    if (e->exception_cleanup != nullptr) e->exception_cleanup(_URC_FOREIGN_EXCEPTION_CAUGHT, e);
}

void _Unwind_Resume(_Unwind_Exception*) { std::abort(); }
_Unwind_Ptr _Unwind_GetDataRelBase(_Unwind_Context*) { std::abort(); }
_Unwind_Ptr _Unwind_GetTextRelBase(_Unwind_Context*) { std::abort(); }
_Unwind_Ptr _Unwind_GetRegionStart(_Unwind_Context*) { std::abort(); }
_Unwind_Ptr _Unwind_GetIPInfo(_Unwind_Context*, int*) { std::abort(); }
void* _Unwind_GetLanguageSpecificData(_Unwind_Context*) { std::abort(); }
void _Unwind_SetGR(_Unwind_Context*, int, _Unwind_Word) { std::abort(); }
void _Unwind_SetIP(_Unwind_Context*, _Unwind_Ptr) { std::abort(); }
_Unwind_Reason_Code __gcc_personality_v0(int, _Unwind_Action, _Unwind_Exception_Class, _Unwind_Exception*,
                                         _Unwind_Context*)
{
    std::abort();
}

} // extern "C"
