-- Values the front end's screens share.
SharedFooterTag = 31
