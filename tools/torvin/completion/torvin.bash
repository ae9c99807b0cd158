# bash completion for torvin: commands, options, option values, and for
# `torvin query` the class names and aliases that `torvin classes` lists.

_torvin_classes() {
    "$1" classes 2> /dev/null | while read -r name alias _; do
        printf '%s\n' "$name"
        case "$alias" in read | served | '') ;; *) printf '%s\n' "$alias" ;; esac
    done
}

_torvin() {
    local cur prev words cword
    _init_completion || return

    local command="" subcommand="" i
    for ((i = 1; i < cword; i++)); do
        case "${words[i]}" in
            -*) ;;
            *)
                if [[ -z $command ]]; then
                    command=${words[i]}
                elif [[ $command == profile && -z $subcommand ]]; then
                    subcommand=${words[i]}
                fi
                ;;
        esac
    done

    case "$prev" in
        --profile | --smbios-dump | --log | --out | --bmc-password-file)
            _filedir
            return
            ;;
        --plugin)
            _filedir so
            return
            ;;
        --format)
            if [[ $command == diff ]]; then
                COMPREPLY=($(compgen -W 'table json' -- "$cur"))
            else
                COMPREPLY=($(compgen -W 'table json mof prometheus' -- "$cur"))
            fi
            return
            ;;
        --log-level)
            COMPREPLY=($(compgen -W '0 1 2 3' -- "$cur"))
            return
            ;;
        --bmc-cipher-suite)
            COMPREPLY=($(compgen -W '3 17' -- "$cur"))
            return
            ;;
        --bmc | --bmc-user | --repeat | --description)
            return
            ;;
    esac

    case "$command" in
        "")
            COMPREPLY=($(compgen -W 'query diff classes profile -V --version -h --help' -- "$cur"))
            ;;
        query)
            if [[ $cur == -* ]]; then
                COMPREPLY=($(compgen -W '--profile --live --smbios-dump --bmc --bmc-user --bmc-password-file
                    --bmc-cipher-suite --plugin --format --repeat --log-level --log --help' -- "$cur"))
            else
                COMPREPLY=($(compgen -W "$(_torvin_classes "${words[0]}")" -- "$cur"))
            fi
            ;;
        diff)
            if [[ $cur == -* ]]; then
                COMPREPLY=($(compgen -W '--format --help' -- "$cur"))
            else
                _filedir json
            fi
            ;;
        classes)
            COMPREPLY=($(compgen -W '--help' -- "$cur"))
            ;;
        profile)
            case "$subcommand" in
                "") COMPREPLY=($(compgen -W 'check capture --help' -- "$cur")) ;;
                check) _filedir json ;;
                capture) COMPREPLY=($(compgen -W '--out --smbios-dump --description --sanitize --force --help' -- "$cur")) ;;
            esac
            ;;
    esac
} && complete -F _torvin torvin
