// Lets a library target exist while its folder is still empty of sources.
