# Writes the XML file IN as the C++ constant SYMBOL into OUT.
file(READ ${IN} text)
file(WRITE ${OUT} "extern const char* const ${SYMBOL};\nconst char* const ${SYMBOL} = R\"lpcontract(${text})lpcontract\";\n")
