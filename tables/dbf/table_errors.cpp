/*
 * Builds a DBFCDX error record with the file name, OS code and the retry and default choices,
 * raises it, and returns the handler's answer.
 */
#include "tables/dbf/table_errors.h"

namespace velmora::tables::dbf {

rt::ErrorAnswer raiseFileError(int genCode, int subCode, const std::string& fileName, int osCode,
                               bool canRetry, bool canDefault) {
    rt::ErrorRecord e = rt::makeError(kDriverName, genCode, subCode);
    e.fileName = fileName;
    e.osCode = osCode;
    e.canRetry = canRetry;
    e.canDefault = canDefault;
    return rt::raiseError(e);
}

}  // namespace velmora::tables::dbf
