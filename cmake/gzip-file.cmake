# cmake -DGZIP=gzip -DINPUT=file -DOUTPUT=file.gz -P gzip-file.cmake
# Compresses as Debian wants its manual pages and changelogs: at the highest level, and
# without the input's name or time in the header (-n), so that the bytes depend on the
# content only.
execute_process(COMMAND ${GZIP} -9n -c ${INPUT} OUTPUT_FILE ${OUTPUT}.tmp
                COMMAND_ERROR_IS_FATAL ANY)
file(RENAME ${OUTPUT}.tmp ${OUTPUT})
