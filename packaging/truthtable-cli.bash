# bash completion for truthtable-cli: subcommands, their options and values, .tabl and .pla files.
_truthtable_cli() {
    local cur prev words cword
    words=("${COMP_WORDS[@]}")
    cword=$COMP_CWORD
    cur=${words[cword]}
    prev=${words[cword - 1]}
    # "--format=ht": bash splits it at "=" into "--format" "=" "ht".
    if [[ $cur == = && $prev == --* ]]; then
        cur=""
    elif [[ $prev == = ]] && ((cword >= 2)); then
        prev=${words[cword - 2]}
    fi

    # The subcommand: the first word that names one.
    local sub="" start=0 i w
    for ((i = 1; i < cword; i++)); do
        case ${words[i]} in table | save | show | analyze | equiv | minimize | explain | post)
            sub=${words[i]}
            start=$i
            break
            ;;
        esac
    done
    if [[ -z $sub ]]; then
        COMPREPLY=($(compgen -W "table save show analyze equiv minimize explain post -h --help --version" -- "$cur"))
        return
    fi
    local options
    case $sub in
        table) options="--csv --results --summary --markdown --latex -h --help" ;;
        save) options="-h --help" ;;
        show) options="--csv --results --markdown --latex -h --help" ;;
        analyze) options="--file --vector --json --full -h --help" ;;
        equiv) options="--vector --json --pla -h --help" ;;
        minimize) options="--file --vector --cnf --json --map --time-limit --pla --format --cost --single-output --pla-type -h --help" ;;
        explain) options="--file --vector --format --output --width -h --help" ;;
        post) options="--vector --format --output --width -h --help" ;;
    esac
    # How many values follow the subcommand before the word completed: after
    # it, a word is an option only when it is one of the command's (a formula
    # such as -x1 is a value); an option's own value is not counted, and
    # after "--" every word is a value.
    local values=0 marked=""
    for ((i = start + 1; i < cword; i++)); do
        w=${words[i]}
        if [[ -n $marked ]]; then
            ((values++))
        elif [[ $w == -- ]]; then
            marked=1
        elif [[ $w == --file || $w == --output || $w == --format || $w == --time-limit || $w == --width || $w == --vector ||
            $w == --pla || $w == --cost || $w == --pla-type ]]; then
            ((i++))
            if [[ ${words[i]} == = ]]; then ((i++)); fi
            # equiv --pla takes two files.
            if [[ $w == --pla && $sub == equiv ]]; then ((i++)); fi
        elif [[ " $options " != *" $w "* ]]; then
            ((values++))
        fi
    done
    # The second file of equiv --pla.
    if [[ $sub == equiv && $prev != -* ]] && ((cword >= 3)) && [[ ${words[cword - 2]} == --pla ]]; then
        prev=--pla
    fi
    case $prev in
        --pla)
            # "-" is standard input.
            compopt -o filenames 2>/dev/null
            COMPREPLY=($(compgen -f -X '!*.pla' -- "$cur") $(compgen -d -- "$cur"))
            return
            ;;
        --cost)
            COMPREPLY=($(compgen -W "products literals" -- "$cur"))
            return
            ;;
        --pla-type)
            COMPREPLY=($(compgen -W "f fr" -- "$cur"))
            return
            ;;
        --file)
            compopt -o filenames 2>/dev/null
            COMPREPLY=($(compgen -f -X '!*.tabl' -- "$cur") $(compgen -d -- "$cur"))
            return
            ;;
        --output)
            compopt -o filenames 2>/dev/null
            COMPREPLY=($(compgen -f -- "$cur"))
            return
            ;;
        --format)
            if [[ $sub == minimize ]]; then
                COMPREPLY=($(compgen -W "pla text json" -- "$cur"))
            else
                COMPREPLY=($(compgen -W "text markdown latex html json" -- "$cur"))
            fi
            return
            ;;
        --vector)
            # "-" is standard input, "@FILE" a file holding the values.
            if [[ $cur == @* ]]; then
                compopt -o filenames 2>/dev/null
                COMPREPLY=($(compgen -f -- "${cur#@}"))
                COMPREPLY=("${COMPREPLY[@]/#/@}")
            else
                COMPREPLY=()
            fi
            return
            ;;
        --width)
            COMPREPLY=($(compgen -W "40 80 100 120 200" -- "$cur"))
            return
            ;;
        --time-limit)
            COMPREPLY=()
            return
            ;;
    esac
    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W "$options" -- "$cur"))
        return
    fi
    # The file argument: save FILE is the third value, show FILE the first.
    if [[ ($sub == save && $values -eq 2) || ($sub == show && $values -eq 0) ]]; then
        compopt -o filenames 2>/dev/null
        COMPREPLY=($(compgen -f -X '!*.tabl' -- "$cur") $(compgen -d -- "$cur"))
        return
    fi
    COMPREPLY=()
}
complete -F _truthtable_cli truthtable-cli
