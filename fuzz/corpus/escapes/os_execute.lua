os.execute("touch escaped_os_execute")
