# cmake -DINPUT=LICENSE -DOUTPUT=build/LICENSE.txt -P windows-text.cmake
# A text file with Windows line ends (CR LF), as every Windows editor shows it.
file(READ ${INPUT} text)
string(REPLACE "\r\n" "\n" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE ${OUTPUT} "${text}")
