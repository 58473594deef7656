// Compiles the precompiled header of its kind; holds no code.
